#pragma once

#include "sysutils.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zv {

// Lines that each carry a pointer to an object they do not own, as the framework's string
// lists carry objects on their lines. Indexes are checked (EListError).
template <class T> class TObjectStrings {
public:
    int Count() const { return static_cast<int>(FLines.size()); }
    const QStringList &Lines() const { return FLines; }
    const QString &Strings(int Index) const {
        CheckIndex(Index);
        return FLines[Index];
    }
    T *Objects(int Index) const {
        CheckIndex(Index);
        return FObjects[Index];
    }
    int Add(const QString &Line, T *Object = nullptr) {
        FLines.append(Line);
        FObjects.push_back(Object);
        return Count() - 1;
    }
    void Clear() {
        FLines.clear();
        FObjects.clear();
    }
    int IndexOfObject(const T *Object) const {
        for (int i = 0; i < Count(); ++i)
            if (FObjects[i] == Object)
                return i;
        return -1;
    }

private:
    void CheckIndex(int Index) const {
        if (Index < 0 || Index >= Count())
            throw EListError::OutOfBounds(Index);
    }

    QStringList FLines;
    std::vector<T *> FObjects;
};

} // namespace zv
