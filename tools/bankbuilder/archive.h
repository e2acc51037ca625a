// Packs folders of the sources into a ZIP archive held in memory, the form in
// which the bank stores an operation paper's starting files and answer files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bankbuilder {

// Every file and sub-folder under the folders, with paths relative to them, in
// byte order of the paths, each with the same fixed time stamp; names in UTF-8.
// A later folder's file replaces an earlier one's of the same path, so an
// answer archive is the starting files overlaid with the finished ones.
// Throws if a folder is missing or the archive would hold no file.
QByteArray zipFolders(const QStringList &folders);

} // namespace bankbuilder
