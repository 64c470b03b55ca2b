#pragma once

#include "component.h"
#include "strutils.h"
#include "sysutils.h"
#include "tcolor.h"
#include "tset.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zv {

// The component stream: a component's stream properties as text,
//
//   object Model1: TYDBStructure
//     StoreStruct = False
//     Struct = (
//       '[Main]'
//       'Version=3.6')
//   end
//
// Values are strings ('it''s', control characters as #13), integers, floats, identifiers
// (True, False, enumeration names), sets ([a, b]) and lists (( value value )).

class EReadError : public Exception {
public:
    using Exception::Exception;
};

// One value of the stream.
struct TStreamValue {
    enum TKind { vString, vInteger, vFloat, vIdent, vSet, vList } Kind = vString;
    QString Text;                    // string content, number text, identifier
    std::vector<TStreamValue> Items; // set members (identifiers) or list items
    int Line = 0;                    // 0-based line where the value starts
};

class ZV_EXPORT TWriter {
public:
    TWriter();
    void WriteString(const QString &Value);
    void WriteInteger(qint64 Value);
    void WriteFloat(double Value);
    void WriteBoolean(bool Value);
    void WriteIdent(const QString &Value);
    void WriteSet(const QStringList &Members);
    void WriteListBegin();
    void WriteListEnd();
    // A list of strings: list begin, one string per line, list end.
    void WriteStrings(const QStringList &Lines);

    TStreamValue TakeValue();

private:
    void Add(TStreamValue Value);
    std::vector<TStreamValue> FStack;
};

class ZV_EXPORT TReader {
public:
    TReader(const TStreamValue &Value, QString PropName);
    QString ReadString();
    qint64 ReadInteger();
    double ReadFloat();
    bool ReadBoolean();
    QString ReadIdent();
    QStringList ReadSet();
    void ReadListBegin();
    bool EndOfList() const;
    void ReadListEnd();
    QStringList ReadStrings();
    // Raises unless the whole value was read.
    void CheckRead() const;

    // Raises EReadError naming the property and the line.
    [[noreturn]] void Error(const QString &Message) const;

private:
    const TStreamValue &Next(TStreamValue::TKind Kind, const char *What);

    struct TLevel {
        const TStreamValue *List;
        std::size_t Pos;
    };
    TStreamValue FRoot;
    std::vector<TLevel> FStack;
    QString FPropName;
};

using TReaderProc = std::function<void(TReader &)>;
using TWriterProc = std::function<void(TWriter &)>;

// Collects the properties a component declares in DefineProperties, for reading or writing.
class ZV_EXPORT TFiler {
public:
    explicit TFiler(bool Reading) : FReading(Reading) {}
    bool IsReading() const { return FReading; }

    // HasData false: the property is not written (it is still read when present).
    void DefineProperty(const QString &Name, TReaderProc Read, TWriterProc Write, bool HasData);

    // Published properties of the common kinds; written only when they differ from Default.
    void DefineString(const QString &Name, std::function<QString()> Get,
                      std::function<void(const QString &)> Set, const QString &Default = {});
    void DefineInteger(const QString &Name, std::function<qint64()> Get,
                       std::function<void(qint64)> Set, qint64 Default = 0);
    void DefineBoolean(const QString &Name, std::function<bool()> Get,
                       std::function<void(bool)> Set, bool Default);
    void DefineStrings(const QString &Name, std::function<QStringList()> Get,
                       std::function<void(const QStringList &)> Set);

    struct TProperty {
        QString Name;
        TReaderProc Read;
        TWriterProc Write;
        bool HasData;
    };
    const std::vector<TProperty> &Properties() const { return FProperties; }

private:
    bool FReading;
    std::vector<TProperty> FProperties;
};

// Writes the component's stream properties as text.
ZV_EXPORT QString WriteComponentText(TComponentBase &Component);
// Reads text written by WriteComponentText into the component (its class must match), with
// the component in the loading state, then calls Loaded. Raises EReadError on bad text or an
// unknown property; then Loaded is not called.
ZV_EXPORT void ReadComponentText(TComponentBase &Component, const QString &Text);

// The position of Name (ASCII case ignored) in Names; a stream error for an unknown name.
template <std::size_t M>
std::size_t NameIndex(TReader &R, const std::array<const char *, M> &Names, const QString &Name) {
    for (std::size_t i = 0; i < M; ++i)
        if (SameTextAscii(Name, QLatin1String(Names[i])))
            return i;
    R.Error(QStringLiteral("Invalid property value"));
}

// A set property in the stream's set form, the names of its members: "[aoA, aoB]". Names lists
// the members' names by ordinal and must outlive the filer.
template <class E, std::size_t N, std::size_t M>
void DefineSet(TFiler &Filer, const QString &Name, const std::array<const char *, M> &Names,
               TSet<E, N> Value, std::type_identity_t<std::function<void(TSet<E, N>)>> Set,
               bool HasData) {
    Filer.DefineProperty(
        Name,
        [Set, &Names](TReader &R) {
            TSet<E, N> Result;
            for (const QString &Member : R.ReadSet())
                Result.Include(static_cast<E>(NameIndex(R, Names, Member)));
            Set(Result);
        },
        [Value, &Names](TWriter &W) {
            QStringList Members;
            for (std::size_t i = 0; i < M; ++i)
                if (Value.Contains(static_cast<E>(i)))
                    Members << QLatin1String(Names[i]);
            W.WriteSet(Members);
        },
        HasData);
}

// An enumeration property in the stream's identifier form: Names lists the members' names by
// ordinal and must outlive the filer.
template <class E, std::size_t M>
void DefineEnum(TFiler &Filer, const QString &Name, const std::array<const char *, M> &Names,
                E Value, std::type_identity_t<std::function<void(E)>> Set, bool HasData) {
    Filer.DefineProperty(
        Name,
        [Set, &Names](TReader &R) { Set(static_cast<E>(NameIndex(R, Names, R.ReadIdent()))); },
        [Value, &Names](TWriter &W) {
            W.WriteIdent(QLatin1String(Names[static_cast<std::size_t>(Value)]));
        },
        HasData);
}

// A colour as its name ("clBlue") where it has one, else as a number.
ZV_EXPORT void DefineColor(TFiler &Filer, const QString &Name, TColor Value,
                           std::function<void(TColor)> Set, bool HasData);

// A reference to another component, kept in the stream as that component's name. The named
// component may be read after the one that refers to it, so the name waits for Loaded.
class ZV_EXPORT TComponentReference {
public:
    // Writes Value's name when Stored and Value has one; reading keeps the name.
    void Define(TFiler &Filer, const QString &Name, const QObject *Value, bool Stored = true);
    // Whether the stream named a component that Resolve has not looked up yet.
    bool Named() const { return !FName.isEmpty(); }
    // The component of class T with the name read: the top owner of From or an object it owns
    // (at any depth); nullptr when there is none. The name is forgotten.
    template <class T> T *Resolve(const QObject *From) {
        QObject *Top = const_cast<QObject *>(From);
        while (Top->parent())
            Top = Top->parent();
        const QString Wanted = std::exchange(FName, QString());
        QObjectList Candidates = Top->findChildren<QObject *>(Wanted);
        Candidates.prepend(Top);
        for (QObject *Candidate : Candidates)
            if (Candidate->objectName() == Wanted)
                if (T *Found = dynamic_cast<T *>(Candidate))
                    return Found;
        return nullptr;
    }

private:
    QString FName;
};

} // namespace zv
