#pragma once

#include "sysutils.h"
#include "tset.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace zv {

enum TComponentStateItem : std::uint8_t {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csUpdating
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation : std::uint8_t { opInsert, opRemove };

class TFiler;

// What every component has, whatever Qt class carries it: state, Loaded, the stream's
// properties and removal notification.
class ZV_EXPORT TComponentBase : public TObject {
public:
    ~TComponentBase() override;

    // The Qt object that carries this component (its name and owner).
    virtual QObject *AsQObject() = 0;
    QString Name() const { return QObjectOf()->objectName(); }
    void SetName(const QString &AName) { AsQObject()->setObjectName(AName); }
    QObject *Owner() const { return QObjectOf()->parent(); }
    // The class name written to the component stream.
    virtual QString ClassName() const = 0;

    TComponentState ComponentState() const { return FState; }
    bool IsLoading() const { return FState.Contains(csLoading); }
    bool IsDestroying() const { return FState.Contains(csDestroying); }
    bool IsDesigning() const { return FState.Contains(csDesigning); }
    void SetComponentState(TComponentStateItem Item, bool On) {
        On ? FState.Include(Item) : FState.Exclude(Item);
    }
    // Derived destructors call this first, so nothing they trigger fires events.
    void BeginDestroy() { FState.Include(csDestroying); }

    // Declares the properties kept in the component stream (see componentstream.h).
    virtual void DefineProperties(TFiler &Filer);
    // Called after the component's properties were read from a stream.
    virtual void Loaded();
    virtual void Notification(QObject *AComponent, TOperation Operation);

private:
    // Reading the name or the owner changes nothing, whatever AsQObject's signature says.
    const QObject *QObjectOf() const { return const_cast<TComponentBase *>(this)->AsQObject(); }
    TComponentState FState;
};

// Component behaviour over a QObject or a QWidget: owner (the Qt parent), name (the object
// name), state, Loaded, and removal notification.
//
// Notification(AComponent, opRemove) is delivered while AComponent is being destroyed: by then
// only its identity is valid, so receivers compare the pointer and drop their reference.
template <class Base> class TComponentT : public Base, public TComponentBase {
public:
    template <class... Args> explicit TComponentT(Args &&...A) : Base(std::forward<Args>(A)...) {}
    ~TComponentT() override {
        BeginDestroy();
        for (auto &[Other, Connection] : FFreeNotifies)
            QObject::disconnect(Connection);
    }

    QObject *AsQObject() override { return this; }
    QString ClassName() const override {
        return QString::fromLatin1(this->metaObject()->className()).section(u':', -1);
    }
    using TComponentBase::Name;
    using TComponentBase::Owner;
    using TComponentBase::SetName;

    // Asks for Notification(AComponent, opRemove) when AComponent is destroyed.
    void FreeNotification(QObject *AComponent) {
        if (!AComponent || AComponent == this || FFreeNotifies.count(AComponent))
            return;
        FFreeNotifies[AComponent] =
            QObject::connect(AComponent, &QObject::destroyed, this, [this](QObject *Gone) {
                FFreeNotifies.erase(Gone);
                Notification(Gone, opRemove);
            });
    }
    void RemoveFreeNotification(QObject *AComponent) {
        auto It = FFreeNotifies.find(AComponent);
        if (It == FFreeNotifies.end())
            return;
        QObject::disconnect(It->second);
        FFreeNotifies.erase(It);
    }

private:
    std::unordered_map<QObject *, QMetaObject::Connection> FFreeNotifies;
};

using TComponent = TComponentT<QObject>;

} // namespace zv
