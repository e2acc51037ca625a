// Checks the papers against the rules the programs count on and writes them,
// with their documents and archives, into a new bank file.
#pragma once

#include "tools/bankbuilder/sources.h"

#include <QString>

namespace bankbuilder {

// Throws std::runtime_error naming the paper when a rule is broken: 35 choice
// questions numbered 1..35 with answers A..D; fill-in questions 1..n with at
// most 15 blanks; codes of at most 10 characters without quotes; operation
// papers whose code's third character is their position among the operation
// papers, with all three question types and an archive folder each.
void checkPapers(const QList<PaperSource> &papers, const QString &filesFolder);

// Creates `output` from the schema and the papers. The file is written under a
// temporary name beside it and renamed at the end, so a failed build leaves
// the old bank (or none), never half a bank.
void writeBank(const QString &schemaFile, const QList<PaperSource> &papers, const QString &filesFolder,
               const QString &output);

} // namespace bankbuilder
