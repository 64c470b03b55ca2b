/*
 * Tests the image list: Add returns consecutive indexes from 0, indexes outside the list give a
 * null icon, and Clear empties it.
 */
#include "platform/imagelist.h"

#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace zv;

TEST(ImageList, IndexesOutsideGiveNoPicture) {
    TImageList Images;
    QPixmap Red(8, 8);
    Red.fill(Qt::red);
    EXPECT_EQ(Images.Add(QIcon(Red)), 0);
    EXPECT_EQ(Images.Add(QIcon()), 1);
    EXPECT_EQ(Images.Count(), 2);
    EXPECT_FALSE(Images.Icon(0).isNull());
    for (int Index : {-1, 2, 100})
        EXPECT_TRUE(Images.Icon(Index).isNull()) << Index;
    Images.Clear();
    EXPECT_EQ(Images.Count(), 0);
}

TEST(ImageList, HoldersSeeItGo) {
    auto Images = std::make_unique<TImageList>();
    // A QPointer holds the list, so it must be a QObject whose destruction clears the pointer.
    const QPointer<TImageList> Held(Images.get());
    Images.reset();
    EXPECT_EQ(Held, nullptr);
}
