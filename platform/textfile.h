#pragma once

#include "zvexport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zv {

// Text files: written as UTF-8 without a byte-order mark; read with a byte-order mark honoured,
// else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252 (older installations).

ZV_EXPORT QString DecodeText(const QByteArray &Bytes);
ZV_EXPORT QString DecodeWindows1252(const QByteArray &Bytes);

// Reads a whole file; raises Exception naming the file when it cannot be read.
ZV_EXPORT QString LoadTextFile(const QString &FileName);
ZV_EXPORT QStringList LoadTextLines(const QString &FileName);

// Replaces the file atomically (the old file survives a failed save); raises Exception naming
// the file on failure. Lines end with CR LF.
ZV_EXPORT void SaveTextFile(const QString &FileName, const QString &Text);
ZV_EXPORT void SaveTextLines(const QString &FileName, const QStringList &Lines);

} // namespace zv
