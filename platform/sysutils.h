#pragma once

#include "zvexport.h"

#include <QByteArray>
#include <QString>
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
class ZV_EXPORT Exception : public std::exception {
public:
    explicit Exception(const QString &Msg);
    ~Exception() override;

    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &Msg);
    const char *what() const noexcept override;

private:
    QString FMessage;
    QByteArray FWhat;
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
