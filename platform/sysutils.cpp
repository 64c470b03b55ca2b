/*
 * Implements the root object, the exception that carries a message plus facts, and Format, which
 * fills printf-like placeholders from a list of variants.
 */
#include "sysutils.h"

namespace zv {

TObject::~TObject() = default;

// The UTF-8 copy is kept beside the message so that what() can return a pointer living as long as
// the exception; SetMessage rebuilds both.
Exception::Exception(const QString &Msg) : FMessage(Msg), FWhat(Msg.toUtf8()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &Msg) {
    FMessage = Msg;
    FWhat = Msg.toUtf8();
}

const char *Exception::what() const noexcept {
    return FWhat.constData();
}

void Exception::AddFact(const QString &Name, const QString &Value) {
    FFacts << Name + QLatin1String(": ") + Value;
}

QString Exception::ShownText() const {
    return FFacts.isEmpty() ? FMessage : FMessage + u'\n' + FFacts.join(u'\n');
}

EListError EListError::OutOfBounds(qsizetype Index) {
    return EListError(Format("List index out of bounds (%d)", {QVariant::fromValue(Index)}));
}

QString Format(const QString &Fmt, std::initializer_list<QVariant> Args) {
    QString Result;
    Result.reserve(Fmt.size() + 16);
    auto Arg = Args.begin();
    for (qsizetype i = 0; i < Fmt.size(); ++i) {
        const QChar C = Fmt[i];
        // A "%" as the last character is copied as it is.
        if (C != u'%' || i + 1 >= Fmt.size()) {
            Result += C;
            continue;
        }
        // Lowered, so %S and %D work as %s and %d; Format("%d%%", {5}) gives "5%".
        const QChar Spec = Fmt[++i].toLower();
        if (Spec == u'%') {
            Result += u'%';
            continue;
        }
        // Too few arguments raise EConvertError; arguments left over are ignored.
        if (Arg == Args.end())
            throw EConvertError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Fmt));
        switch (Spec.unicode()) {
        case u's':
            Result += Arg->toString();
            break;
        case u'd':
        case u'u':
            Result += QString::number(Arg->toLongLong());
            break;
        case u'x':
            Result += QString::number(Arg->toULongLong(), 16).toUpper();
            break;
        // A width, a precision or any other letter, as in "%5d", raises.
        default:
            throw EConvertError(
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Fmt));
        }
        ++Arg;
    }
    return Result;
}

} // namespace zv
