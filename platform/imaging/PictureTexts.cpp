/*
 * Builds the refusal texts the picture readers show and applies the size limit to a picture's
 * sides and pixel count. IsPictureFormatFailure recognises a message by building each candidate
 * text again and comparing strings, so it stays in step with the text functions as long as both
 * share them.
 */
#include "platform/imaging/PictureTexts.h"

namespace platform {

namespace {

// Every kind but Unknown, walked by IsPictureFormatFailure. A kind missing here has its damaged
// and truncated texts go unrecognised.
constexpr PictureKind kKinds[] = {PictureKind::Bmp,  PictureKind::Jpeg, PictureKind::Png, PictureKind::Heif,
                                  PictureKind::Webp, PictureKind::Gif,  PictureKind::Tiff};

// A count of pixels as a Japanese reader says it: 150000000 is 1億5000万.
QString JapaneseCount(int64_t n) {
    // Splits into groups of ten thousand: 120050 gives oku 0, man 12, rest 50, so "12万50".
    const int64_t oku = n / 100000000, man = n / 10000 % 10000, rest = n % 10000;
    QString text;
    if (oku) text += QString::number(oku) + QStringLiteral("億");
    if (man) text += QString::number(man) + QStringLiteral("万");
    // The last group is written when it is nonzero or nothing came before, so 0 gives "0", not an
    // empty text.
    if (rest || text.isEmpty()) text += QString::number(rest);
    return text;
}

// The highest depth libjpeg writes; a text for any depth a file claims
// would let a hostile file put any number in the box.
constexpr int kMaxJpegBits = 16;

}  // namespace

bool PictureSizeAllowed(int64_t width, int64_t height) {
    // Both sides are checked against kMaxPictureSide before the product, so width * height is at
    // most 32768 squared and cannot overflow int64_t.
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

QString PictureKindName(PictureKind kind) {
    switch (kind) {
        case PictureKind::Bmp: return QStringLiteral("BMP");
        case PictureKind::Jpeg: return QStringLiteral("JPEG");
        case PictureKind::Png: return QStringLiteral("PNG");
        case PictureKind::Heif: return QStringLiteral("HEIF");
        case PictureKind::Webp: return QStringLiteral("WebP");
        case PictureKind::Gif: return QStringLiteral("GIF");
        case PictureKind::Tiff: return QStringLiteral("TIFF");
        case PictureKind::Unknown: break;
    }
    // Unknown, and any value outside the enum, give an empty text.
    return QString();
}

QString DamagedPictureText(PictureKind kind) {
    if (kind == PictureKind::Unknown)
        return QStringLiteral("BMP、JPEG、PNG、HEIC、WebP、GIF、TIFF のどれでもないファイルです");
    return QStringLiteral("%1 ファイルではないか、壊れています").arg(PictureKindName(kind));
}

QString TruncatedPictureText(PictureKind kind) {
    return QStringLiteral("%1 ファイルが途中で切れています").arg(PictureKindName(kind));
}

QString PictureTooLargeText(int64_t width, int64_t height) {
    return QStringLiteral("画像が大きすぎます（%1 × %2 画素。読み込めるのは一辺 %3 画素、合わせて %4 画素まで）")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide)
        .arg(JapaneseCount(kMaxPicturePixels));
}

QString NoMemoryForPictureText(int64_t width, int64_t height) {
    return QStringLiteral("メモリーが足りません（%1 × %2 画素の画像）").arg(width).arg(height);
}

QString CancelledPictureText() { return QStringLiteral("画像の読み込みを取り消しました"); }

QString UnsupportedJpegColoursText() { return QStringLiteral("この色の形式の JPEG ファイルは読めません"); }

QString UnsupportedJpegPrecisionText(int bits) {
    // A depth outside 1 to kMaxJpegBits falls back to the process text, so only these 16 depths
    // ever appear in a message.
    if (bits < 1 || bits > kMaxJpegBits) return UnsupportedJpegProcessText();
    return QStringLiteral("%1 ビットの JPEG には対応していません（読めるのは 8 ビットの JPEG です）").arg(bits);
}

QString UnsupportedJpegProcessText() {
    return QStringLiteral("この方式（可逆圧縮または階層方式）の JPEG には対応していません");
}

QString TooManyJpegScansText() {
    return QStringLiteral("走査の数が多すぎる JPEG には対応していません（読めるのは %1 走査まで）").arg(kMaxJpegScans);
}

QString EmptyPictureText() { return QStringLiteral("ファイルが空です（0 バイト）"); }

bool IsPictureFormatFailure(const QString& message) {
    // Exact string equality: a message built with other arguments or changed wording is not
    // recognised.
    if (message == UnsupportedJpegColoursText() || message == UnsupportedJpegProcessText() ||
        message == TooManyJpegScansText() || message == DamagedPictureText(PictureKind::Unknown))
        return true;
    for (int bits = 1; bits <= kMaxJpegBits; ++bits)
        if (message == UnsupportedJpegPrecisionText(bits)) return true;
    for (PictureKind kind : kKinds)
        if (message == DamagedPictureText(kind) || message == TruncatedPictureText(kind)) return true;
    return false;
}

}  // namespace platform
