#pragma once
// A picture as a label file stores it (the binary value of "Picture.Data"):
// one byte giving the length of a type tag, the tag ("PNG", "BMP", "JPEG"),
// then the image file's bytes. Reading also takes the tags of older files
// ("TBitmap", "TJPEGImage"...), whose image bytes may follow a 32-bit size.

#include <QByteArray>
#include <QImage>

// Pictures larger than this many pixels are refused, whatever the file says.
inline constexpr qint64 MaxPicturePixels = 64LL * 1024 * 1024;

// `format` is the tag: "PNG", "BMP" or "JPEG".
QByteArray EncodePictureData(const QByteArray& imageBytes, const QByteArray& format);
// A picture kept only as pixels is stored as PNG; a null image as no bytes.
QByteArray EncodePictureData(const QImage& image);

// The picture of stored data, with its tag in `format` and the image file's
// bytes in `imageBytes` when asked. False (image left null) for data that
// holds no readable picture or too large a one. Empty data is a null
// picture and true.
bool DecodePictureData(const QByteArray& data, QImage& image, QByteArray* format = nullptr,
                       QByteArray* imageBytes = nullptr);
