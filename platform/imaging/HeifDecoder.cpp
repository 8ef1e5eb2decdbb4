/*
 * Decodes HEIF and AVIF pictures through libheif into a Format_RGB32 image. ReadHeifSize and
 * DecodeHeif both go through Open, which checks the "ftyp" brand, sets up a libheif context over
 * the caller's bytes and returns the primary picture's size. All library objects sit in an Opened
 * on the caller's stack, so they are released on every exit, thrown errors included. DecodeHeif
 * checks the size limits and cancellation before decoding anything. It then asks for 8-bit
 * interleaved RGB or RGBA, lays translucent pixels over white and converts each row through the
 * picture's colour profile.
 */
#include "platform/imaging/HeifDecoder.h"

#include <QByteArray>
#include <cstring>
#include <mutex>

#include <libheif/heif.h>

#include "platform/core/Error.h"
#include "platform/imaging/ColourProfile.h"
#include "platform/imaging/PictureMemory.h"
#include "platform/imaging/PictureTexts.h"

namespace platform {

namespace {

// Brands of the "ftyp" box that name a still HEIF picture: HEVC-coded
// (HEIC), the general image brand, AVIF.
constexpr const char* kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                   "hevm", "hevs", "mif1", "msf1", "avif", "avis"};

// Compares exactly four bytes with each brand, so the caller must have at least four readable
// bytes at `four`.
bool IsBrand(const unsigned char* four) {
    for (const char* brand : kBrands)
        if (std::memcmp(four, brand, 4) == 0) return true;
    return false;
}

void InitOnce() {
    static std::once_flag once;
    // call_once runs heif_init a single time even when several threads decode at once, and before
    // any context is allocated.
    std::call_once(once, [] { heif_init(nullptr); });
}

[[noreturn]] void Fail(const heif_error& e) {
    // Only data that ends too early is reported as a truncated file; every other library error
    // reads as a damaged one.
    if (e.code == heif_error_Invalid_input && e.subcode == heif_suberror_End_of_data)
        throw Error(TruncatedPictureText(PictureKind::Heif));
    throw Error(DamagedPictureText(PictureKind::Heif));
}

void Check(const heif_error& e) {
    if (e.code != heif_error_Ok) Fail(e);
}

// The library's objects, released in any case.
struct Opened {
    heif_context* context = nullptr;
    const heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    heif_decoding_options* options = nullptr;
    // Releases in reverse order of acquisition, so the options, image and handle go before the
    // context they came from.
    ~Opened() {
        if (options) heif_decoding_options_free(options);
        if (image) heif_image_release(image);
        if (handle) heif_image_handle_release(handle);
        if (context) heif_context_free(context);
    }
};

// Opens the file and its primary picture; its size as it will stand comes
// back.
QSize Open(Opened* o, const unsigned char* data, size_t size) {
    InitOnce();
    if (!LooksLikeHeif(data, size)) throw Error(DamagedPictureText(PictureKind::Heif));
    o->context = heif_context_alloc();
    if (!o->context) throw Error(DamagedPictureText(PictureKind::Heif));
    // The library's own limit, a little above ours, so that ours names the
    // size.
    heif_context_set_maximum_image_size_limit(o->context, kMaxPictureSide + 1);
    // The context reads straight from `data` without copying it, so the buffer must stay valid as
    // long as `o` lives; both callers keep `o` local to the call.
    Check(heif_context_read_from_memory_without_copy(o->context, data, size, nullptr));
    heif_image_handle* handle = nullptr;
    Check(heif_context_get_primary_image_handle(o->context, &handle));
    o->handle = handle;
    return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

ColourConversion ColoursOf(const heif_image_handle* handle) {
    switch (heif_image_handle_get_color_profile_type(handle)) {
        case heif_color_profile_type_prof:
        case heif_color_profile_type_rICC: {
            const size_t bytes = heif_image_handle_get_raw_color_profile_size(handle);
            // An empty profile, or one over 32 << 20 = 33,554,432 bytes, is ignored, and the
            // pixels are then left as decoded.
            if (bytes == 0 || bytes > (size_t(32) << 20)) return {};
            QByteArray profile(static_cast<qsizetype>(bytes), Qt::Uninitialized);
            if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) return {};
            return ColourConversion::FromIcc(profile, DecodedPixels::Rgb);
        }
        case heif_color_profile_type_nclx: {
            heif_color_profile_nclx* nclx = nullptr;
            if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || !nclx) return {};
            CodedColours c;
            c.primaries = nclx->color_primaries;
            c.transfer = nclx->transfer_characteristics;
            c.red[0] = nclx->color_primary_red_x, c.red[1] = nclx->color_primary_red_y;
            c.green[0] = nclx->color_primary_green_x, c.green[1] = nclx->color_primary_green_y;
            c.blue[0] = nclx->color_primary_blue_x, c.blue[1] = nclx->color_primary_blue_y;
            c.white[0] = nclx->color_primary_white_x, c.white[1] = nclx->color_primary_white_y;
            // The nclx record is freed once its values are copied into `c`, and before the
            // conversion is built.
            heif_nclx_color_profile_free(nclx);
            return ColourConversion::FromCodedColours(c);
        }
        default: return {};
    }
}

}  // namespace

bool LooksLikeHeif(const unsigned char* data, size_t size) {
    // A box of at least 16 bytes, "ftyp", its major brand; else one of the
    // compatible brands that follow the minor version.
    if (size < 12 || std::memcmp(data + 4, "ftyp", 4) != 0) return false;
    if (IsBrand(data + 8)) return true;
    // The box length is the big-endian first four bytes. Compatible brands start at 16, after the
    // major brand (8–11) and minor version (12–15). For example, a 24-byte box in 100 bytes of
    // data checks offsets 16 and 20.
    const size_t box = size_t(data[0]) << 24 | size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3];
    for (size_t at = 16; at + 4 <= box && at + 4 <= size; at += 4)
        if (IsBrand(data + at)) return true;
    return false;
}

QSize ReadHeifSize(const unsigned char* data, size_t size) {
    Opened o;
    return Open(&o, data, size);
}

QImage DecodeHeif(const unsigned char* data, size_t size, const HeifDecodeOptions& options) {
    Opened o;
    const QSize stands = Open(&o, data, size);
    const int64_t w = stands.width(), h = stands.height();
    // The product is taken in 64 bits: 60000 × 60000 = 3,600,000,000 would overflow int.
    if (!PictureSizeAllowed(w, h) || w * h > options.maxPixels) throw Error(PictureTooLargeText(w, h));
    if (options.cancelled && options.cancelled()) throw Error(CancelledPictureText());

    const bool alpha = heif_image_handle_has_alpha_channel(o.handle);
    o.options = heif_decoding_options_alloc();
    // Only version 2 and later have the field. HDR pictures come back at 8 bits, which the check
    // below requires.
    if (o.options && o.options->version >= 2) o.options->convert_hdr_to_8bit = 1;
    Check(heif_decode_image(o.handle, &o.image, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, o.options));
    if (options.cancelled && options.cancelled()) throw Error(CancelledPictureText());
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(o.image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(o.image, heif_channel_interleaved);
    const int height = heif_image_get_height(o.image, heif_channel_interleaved);
    // Refusing a plane larger than the size checked before decoding keeps the pixel limit in
    // force. A depth other than 8 bits would break the one-byte-per-channel reads below.
    if (!plane || width < 1 || height < 1 || int64_t(width) * height > w * h ||
        heif_image_get_bits_per_pixel_range(o.image, heif_channel_interleaved) != 8)
        throw Error(DamagedPictureText(PictureKind::Heif));

    QImage image = NewPictureImage(width, height);
    if (image.isNull()) throw Error(NoMemoryForPictureText(width, height));
    const ColourConversion colours = ColoursOf(o.handle);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = plane + qsizetype(y) * stride;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (alpha) {
            // Over white, as ComposeOnWhite lays them.
            for (int x = 0; x < width; ++x, in += 4) {
                const int a = in[3];
                // Rounds to nearest: c = 200, a = 128 gives (25600 + 32385 + 127) / 255 = 227. a =
                // 255 keeps c, and a = 0 gives white (255).
                auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
                row[x] = qRgb(over(in[0]), over(in[1]), over(in[2]));
            }
        } else {
            for (int x = 0; x < width; ++x, in += 3) row[x] = qRgb(in[0], in[1], in[2]);
        }
        // Converts each row in place as soon as it is filled, one row at a time.
        colours.ConvertRows(image.scanLine(y), image.bytesPerLine(), width, 1);
    }
    return image;
}

}  // namespace platform
