// The two query helpers through which most SQL of both programs runs. Every
// value of a statement goes in values, one for each "?" of the text, in order:
// values are bound, never spliced into the text, so a quote or any other
// character in a paper code, an answer or a name is stored as it is. Neither
// helper catches errors: a failing statement raises to the caller.
#pragma once

#include <QString>
#include <QVariantList>

namespace platform::db {
class Query;
}

// Closes the query, replaces its SQL text with sql and opens it on its first row.
void OpenQuery(platform::db::Query *query, const QString &sql, const QVariantList &values = {});

// OpenQuery reading the first record only: for the latest of what may be
// thousands of attempts, which the statement's order puts first.
void OpenFirstRecord(platform::db::Query *query, const QString &sql, const QVariantList &values = {});

// Closes the query, replaces its SQL text with sql and runs it as a statement
// without result; the query stays closed. Afterwards query->rowsAffected() is
// the number of rows it changed and query->lastInsertId() the key an insert made.
void ExecQuery(platform::db::Query *query, const QString &sql, const QVariantList &values = {});

