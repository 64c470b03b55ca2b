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
    csLoading, csReading, csWriting, csDestroying, csDesigning, csUpdating
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation : std::uint8_t { opInsert, opRemove };

// Component behaviour over a QObject or a QWidget: owner (the Qt parent), name (the object
// name), state, Loaded, and removal notification.
//
// Notification(AComponent, opRemove) is delivered while AComponent is being destroyed: by then
// only its identity is valid, so receivers compare the pointer and drop their reference.
template <class Base> class TComponentT : public Base, public TObject {
public:
    template <class... Args>
    explicit TComponentT(Args &&...A) : Base(std::forward<Args>(A)...) {}
    ~TComponentT() override {
        FState.Include(csDestroying);
        for (auto &[Other, Connection] : FFreeNotifies)
            QObject::disconnect(Connection);
    }

    QObject *Owner() const { return Base::parent(); }
    QString Name() const { return Base::objectName(); }
    void SetName(const QString &AName) { Base::setObjectName(AName); }

    TComponentState ComponentState() const { return FState; }
    bool IsLoading() const { return FState.Contains(csLoading); }
    bool IsDestroying() const { return FState.Contains(csDestroying); }
    bool IsDesigning() const { return FState.Contains(csDesigning); }
    void SetComponentState(TComponentStateItem Item, bool On) {
        On ? FState.Include(Item) : FState.Exclude(Item);
    }
    // Derived destructors call this first, so nothing they trigger fires events.
    void BeginDestroy() { FState.Include(csDestroying); }

    // Called after the component's properties were read from a stream.
    virtual void Loaded() { FState.Exclude(csLoading); }

    virtual void Notification(QObject *AComponent, TOperation Operation) {
        Q_UNUSED(AComponent);
        Q_UNUSED(Operation);
    }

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
    TComponentState FState;
    std::unordered_map<QObject *, QMetaObject::Connection> FFreeNotifies;
};

using TComponent = TComponentT<QObject>;

} // namespace zv
