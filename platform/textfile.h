#pragma once

#include "strutils.h"
#include "sysutils.h"
#include "zvexport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

namespace zv {

// Text files: written as UTF-8 without a byte-order mark; read with a byte-order mark honoured,
// else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252 when they hold no valid
// UTF-8 multi-byte sequence (files of older installations). Bytes holding both valid multi-byte
// sequences and invalid bytes raise EConvertError naming the line of the first invalid byte.

ZV_EXPORT QString DecodeText(const QByteArray &Bytes);
ZV_EXPORT QString DecodeWindows1252(const QByteArray &Bytes);

// Reads a whole file; raises Exception naming the file when it cannot be read or decoded.
ZV_EXPORT QString LoadTextFile(const QString &FileName);
ZV_EXPORT QStringList LoadTextLines(const QString &FileName);
// Hands the file's lines to Take in turn until it returns false, reading the file in blocks so
// that no more of it is read than the lines taken need, and no more than its first MaxBytes
// bytes when MaxBytes is not negative (the line those bytes cut is not handed over): the
// encoding is judged from the bytes read (a file with a 16- or 32-bit byte-order mark is read
// whole up to the limit). Returns false when the limit ended the reading before the file's end
// and before Take stopped it. Raises as LoadTextFile.
ZV_EXPORT bool ReadTextLines(const QString &FileName,
                             const std::function<bool(const QString &Line)> &Take,
                             qint64 MaxBytes = -1);

// Hands the text of the file to Load; an Exception that Load raises leaves with the fact
// "File: <FileName>" added (see Exception). An error opening the file names it in its message.
template <class F> void LoadFromWholeTextFile(const QString &FileName, F &&Load) {
    QString Text = LoadTextFile(FileName);
    try {
        std::forward<F>(Load)(std::move(Text));
    } catch (Exception &E) {
        E.AddFact(QStringLiteral("File"), FileName);
        throw;
    }
}

// As LoadFromWholeTextFile, the lines of the file handed over (SplitListText).
template <class F> void LoadFromTextFile(const QString &FileName, F &&Load) {
    LoadFromWholeTextFile(FileName, [&Load](const QString &Text) {
        const QStringList Lines = SplitListText(Text);
        std::forward<F>(Load)(Lines);
    });
}

// Replaces the file atomically (the old file survives a failed save); raises Exception naming
// the file on failure. Lines end with CR LF.
ZV_EXPORT void SaveTextFile(const QString &FileName, const QString &Text);
// As SaveTextFile, the text handed over in pieces: Write calls its argument with each piece in
// turn (no piece ends inside a surrogate pair). When Write raises, the old file stays.
ZV_EXPORT void
SaveTextPieces(const QString &FileName,
               const std::function<void(const std::function<void(QStringView)> &)> &Write);
ZV_EXPORT void SaveTextLines(const QString &FileName, const QStringList &Lines);

} // namespace zv
