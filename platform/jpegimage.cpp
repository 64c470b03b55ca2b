#include "jpegimage.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zv {

namespace {

constexpr JDIMENSION MaxSide = 8192;

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to the
// setjmp of the phase that runs. Warnings (a truncated stream among them) mark the picture bad.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    bool Warned;
};

[[noreturn]] void ErrorExit(j_common_ptr Info) {
    std::longjmp(reinterpret_cast<TJpegError *>(Info->err)->Jump, 1);
}

void EmitMessage(j_common_ptr Info, int Level) {
    if (Level < 0)
        reinterpret_cast<TJpegError *>(Info->err)->Warned = true;
}

void DropMessage(j_common_ptr) {}

// The two phases hold no C++ object between their setjmp and any longjmp: the image is made
// between them by the caller.
bool StartDecompress(jpeg_decompress_struct *Info, TJpegError *Error, const unsigned char *Data,
                     unsigned long Size) {
    if (setjmp(Error->Jump))
        return false;
    jpeg_mem_src(Info, Data, Size);
    if (jpeg_read_header(Info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (Info->jpeg_color_space == JCS_CMYK || Info->jpeg_color_space == JCS_YCCK ||
        Info->image_width > MaxSide || Info->image_height > MaxSide)
        return false;
    Info->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(Info);
    return !Error->Warned && Info->output_components == 4;
}

bool ReadScanlines(jpeg_decompress_struct *Info, TJpegError *Error, unsigned char *Bits,
                   qsizetype BytesPerLine) {
    if (setjmp(Error->Jump))
        return false;
    while (Info->output_scanline < Info->output_height) {
        JSAMPROW Row = Bits + Info->output_scanline * BytesPerLine;
        if (jpeg_read_scanlines(Info, &Row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(Info);
    return !Error->Warned;
}

} // namespace

QImage DecodeJpeg(QByteArrayView Data) {
    if (Data.isEmpty())
        return {};
    jpeg_decompress_struct Info{};
    TJpegError Error{};
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = ErrorExit;
    Error.Manager.emit_message = EmitMessage;
    Error.Manager.output_message = DropMessage;
    jpeg_create_decompress(&Info);
    QImage Image;
    if (StartDecompress(&Info, &Error, reinterpret_cast<const unsigned char *>(Data.data()),
                        static_cast<unsigned long>(Data.size()))) {
        Image = QImage(int(Info.output_width), int(Info.output_height), QImage::Format_RGB32);
        if (Image.isNull() || !ReadScanlines(&Info, &Error, Image.bits(), Image.bytesPerLine()))
            Image = QImage();
    }
    jpeg_destroy_decompress(&Info);
    return Image;
}

} // namespace zv
