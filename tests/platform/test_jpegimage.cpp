// The JPEG decoder on the wizard's pictures, a grayscale picture and broken bytes.
#include "platform/jpegimage.h"
#include "testutil.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Reads a whole file. A failed open is recorded as a test failure and yields an empty array, which
// the decoder then receives.
QByteArray Bytes(const QString &FileName) {
    QFile File(FileName);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return File.readAll();
}

const QString Welcome = QStringLiteral(ZV_RESOURCES "/wizard/welcome.jpg");
const QString Finish = QStringLiteral(ZV_RESOURCES "/wizard/finish.jpg");
// Fixture pictures come from the jpeg subfolder of the folder named by the ZV_TEST_FIXTURES
// environment variable.
QString Fixture(const char *Name) {
    return qEnvironmentVariable("ZV_TEST_FIXTURES") + QStringLiteral("/jpeg/") +
           QLatin1String(Name);
}

const QString Gray = Fixture("gray.jpg");

} // namespace

TEST(JpegImage, PicturesDecodeToTheirSize) {
    const struct {
        QString File;
        QSize Size;
    } Cases[] = {{Welcome, {193, 345}}, {Finish, {193, 345}}, {Gray, {24, 16}}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.File.toStdString());
        const QImage Image = DecodeJpeg(Bytes(Case.File));
        EXPECT_EQ(Image.size(), Case.Size);
        // Colour and grayscale pictures alike come out as RGB32.
        EXPECT_EQ(Image.format(), QImage::Format_RGB32);
    }
}

TEST(JpegImage, GrayscaleGivesOpaqueGrayRgb) {
    const QImage Image = DecodeJpeg(Bytes(Gray));
    ASSERT_FALSE(Image.isNull());
    // Columns run from black to light gray in steps of 10.
    for (const QPoint At : {QPoint(0, 0), QPoint(12, 8), QPoint(23, 15)}) {
        const QRgb Pixel = Image.pixel(At);
        EXPECT_EQ(qAlpha(Pixel), 255);
        EXPECT_EQ(qRed(Pixel), qGreen(Pixel));
        EXPECT_EQ(qGreen(Pixel), qBlue(Pixel));
        // Column x is expected near x times 10, for example 230 at column 23. The tolerance of 6
        // allows for lossy compression.
        EXPECT_NEAR(qRed(Pixel), At.x() * 10, 6);
    }
}

TEST(JpegImage, BrokenBytesGiveAnEmptyImage) {
    const QByteArray Picture = Bytes(Welcome);
    QByteArray Corrupt = Picture;
    // Bytes from a third to half way through are overwritten, while the start and the end of the
    // file stay as they were.
    for (qsizetype i = Corrupt.size() / 3; i < Corrupt.size() / 2; ++i)
        Corrupt[i] = char(0xFF);
    const struct {
        const char *Name;
        QByteArray Data;
    } Cases[] = {
        {"empty", {}},
        {"garbage", QByteArray("not a picture at all, only text")},
        {"header only", Picture.left(200)},
        {"truncated", Picture.left(Picture.size() / 2)},
        {"overwritten scan data", Corrupt},
        {"CMYK", Bytes(Fixture("cmyk.jpg"))},
    };
    // A CMYK picture is refused like broken bytes: every case must give a null image rather than a
    // partial one.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_TRUE(DecodeJpeg(Case.Data).isNull());
    }
}
