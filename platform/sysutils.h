#pragma once

#include "zvexport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <initializer_list>

namespace zv {

// Root of the system's classes that are not QObjects, so events can name any sender.
class ZV_EXPORT TObject {
public:
    virtual ~TObject();
};

// One handler per event; a handler can be read, saved, chained and restored.
using TNotifyEvent = std::function<void(TObject *Sender)>;

// Calls the handler when one is assigned.
inline void Fire(const TNotifyEvent &Event, TObject *Sender) {
    if (Event)
        Event(Sender);
}

// Base of every exception the system raises: a message, readable as UTF-8 through what().
//
// Where an error happened travels apart from its message: the places it passes on its way out
// (a file load, a reader of a sectioned text) catch it, add a fact such as "File: model.dbs" or
// "Section: [Field:7]" and raise it again. Message() and what() stay as raised, so callers that
// compare messages or error codes are unaffected; the application exception handler shows
// ShownText(), the message followed by the facts.
class ZV_EXPORT Exception : public std::exception {
public:
    explicit Exception(const QString &Msg);
    ~Exception() override;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &Msg);
    const char *what() const noexcept override;

    // "Name: Value" lines in the order they were added: the innermost place first.
    const QStringList &Facts() const { return FFacts; }
    void AddFact(const QString &Name, const QString &Value);
    // The message, then each fact on a line of its own.
    QString ShownText() const;

private:
    QString FMessage;
    QByteArray FWhat;
    QStringList FFacts;
};

// Text that does not convert to a number or other value.
class ZV_EXPORT EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list.
class ZV_EXPORT EListError : public Exception {
public:
    using Exception::Exception;
    // "List index out of bounds (%d)"
    static EListError OutOfBounds(qsizetype Index);
};

// Formats a message written with %s, %d, %u, %x and %%; each placeholder takes the next
// argument in order (indexed forms such as %1:s are not supported).
ZV_EXPORT QString Format(const QString &Fmt, std::initializer_list<QVariant> Args);

} // namespace zv
