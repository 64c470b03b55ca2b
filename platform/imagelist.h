#pragma once

#include "zvexport.h"

#include <QIcon>
#include <QObject>

#include <vector>

namespace zv {

// Pictures addressed by index, shared by the controls that show them (menus, lists). Controls
// hold it through a QPointer, so it may go before them.
class ZV_EXPORT TImageList : public QObject {
public:
    explicit TImageList(QObject *AOwner = nullptr);
    ~TImageList() override;

    int Count() const { return static_cast<int>(FIcons.size()); }
    // Appends the picture; its index.
    int Add(const QIcon &Icon);
    // The picture at Index; a null icon for an index outside the list (-1: no picture).
    QIcon Icon(int Index) const;
    void Clear();

private:
    std::vector<QIcon> FIcons;
};

} // namespace zv
