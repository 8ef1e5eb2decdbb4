#include "platform/imaging/JpegDecoder.h"

#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <sys/mman.h>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first; jerror.h after it, so
// that it sees the library's configuration.
#include <jpeglib.h>
#include <jerror.h>

#include "platform/core/Error.h"
#include "platform/imaging/ColourProfile.h"
#include "platform/imaging/Orientation.h"
#include "platform/imaging/PictureMemory.h"
#include "platform/imaging/PictureTexts.h"

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "JCS_EXT_BGRA matches Format_RGB32 only on little-endian machines");

namespace platform {

namespace {

// The library's error manager, extended with a jump target. The library
// calls OnError for fatal errors and OnMessage for warnings and traces; both
// jump back to the setjmp in the stage that is running.
struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // While decoding, the end of the data is only noted: a file that lacks
    // just its end marker is complete, which is checked once decoding ends.
    bool deferEndOfData;
    bool sawEndOfData;
    char endOfDataMessage[JMSG_LENGTH_MAX];
    // What the user is told: the library's message is for developers.
    enum Cause { kDamaged, kTruncated, kUnsupported, kPrecision, kProcess, kTooManyScans, kCancelled } cause;
    int precision;  // the sample depth of a file of another depth than 8 bits
};

struct Progress {
    jpeg_progress_mgr pub;
    ErrorManager* err;
    const JpegDecodeOptions* options;
    unsigned scannedComponents;  // bit per component seen in a scan
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // Once the data has run out, whatever goes wrong next (a marker segment
    // read into the library's stand-in end marker, a scan cut short) comes
    // from the data being cut: say so.
    if (err->sawEndOfData) {
        std::memcpy(err->message, err->endOfDataMessage, sizeof err->message);
        err->cause = ErrorManager::kTruncated;
    } else {
        (*cinfo->err->format_message)(cinfo, err->message);
        // The scan's data ending before the picture does (a marker where
        // data should be) is a cut file too, closed by an end marker.
        const int code = err->pub.msg_code;
        if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JERR_INPUT_EOF || code == JERR_INPUT_EMPTY)
            err->cause = ErrorManager::kTruncated;
        // Valid files of kinds the library does not decode: 12- and 16-bit
        // samples; lossless and hierarchical coding.
        if (code == JERR_BAD_PRECISION) {
            err->cause = ErrorManager::kPrecision;
            err->precision = err->pub.msg_parm.i[0];
        }
        if (code == JERR_SOF_UNSUPPORTED) err->cause = ErrorManager::kProcess;
    }
    JumpOut(cinfo);
}

// Warnings that mean the decoded picture would be partly made up: data cut
// short or entropy data the decoder had to skip. Other warnings (extraneous
// bytes between header segments, unknown JFIF revision, odd progression, bad
// ICC marker) leave the picture intact.
bool WarningMakesPictureUnusable(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
#ifdef D_ARITH_CODING_SUPPORTED
        case JWRN_ARITH_BAD_CODE:
#endif
        case JWRN_MUST_RESYNC: return true;
        default: return false;
    }
}

// Bytes left over at the end of a scan or restart interval mean that the
// entropy decoder read the data differently from how it was written (a
// damaged Huffman table or flipped bytes): the decoder itself does not
// notice a wrong code, so this is the only sign of the damage.
bool LeftoverScanData(const jpeg_error_mgr* err) {
    if (err->msg_code != JWRN_EXTRANEOUS_DATA) return false;
    const int marker = err->msg_parm.i[1];
    return marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7);  // EOI, RST0-7
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (err->pub.msg_code == JWRN_JPEG_EOF && err->deferEndOfData) {
        if (!err->sawEndOfData) (*cinfo->err->format_message)(cinfo, err->endOfDataMessage);
        err->sawEndOfData = true;
    } else if (WarningMakesPictureUnusable(err->pub.msg_code) || LeftoverScanData(&err->pub)) {
        OnError(cinfo);
    }
    cinfo->err->num_warnings++;
}

void NoteScannedComponents(j_decompress_ptr d, Progress* progress) {
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (d->cur_comp_info[i]) progress->scannedComponents |= 1u << (d->cur_comp_info[i]->component_index & 31);
}

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* progress = reinterpret_cast<Progress*>(cinfo->progress);
    if (d->input_scan_number > kMaxJpegScans) {
        std::snprintf(progress->err->message, sizeof progress->err->message,
                      "Too many scans in a progressive JPEG file");
        progress->err->cause = ErrorManager::kTooManyScans;
        JumpOut(cinfo);
    }
    if (progress->options && progress->options->cancelled && progress->options->cancelled()) {
        std::snprintf(progress->err->message, sizeof progress->err->message, "Decoding cancelled");
        progress->err->cause = ErrorManager::kCancelled;
        JumpOut(cinfo);
    }
    NoteScannedComponents(d, progress);
}

// After the data ran out without an end marker: was nothing but the marker
// missing? Every row was decoded (else the entropy decoder would have hit
// the end and said so); what remains to check is that no scan is missing,
// which a cut between scans would not otherwise show. A progressive picture
// needs every coefficient of every component refined to its last bit (ask
// before jpeg_finish_decompress, which frees that record); a sequential one
// needs every component in some scan.
bool AllCoefficientsComplete(j_decompress_ptr d) {
    if (!d->coef_bits) return false;
    for (int c = 0; c < d->num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (d->coef_bits[c][k] != 0) return false;
    return true;
}

bool AllComponentsScanned(j_decompress_ptr d, const Progress* progress) {
    const unsigned all = d->num_components >= 32 ? ~0u : (1u << d->num_components) - 1;
    return (progress->scannedComponents & all) == all;
}

// Everything the stages share. Plain data only: the stages below call setjmp,
// and longjmp must not skip a destructor.
struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Progress progress;
    bool created = false;
    // The embedded colour profile, reassembled from its APP2 chunks
    // (malloc'ed by the library; freed with the decoder).
    JOCTET* icc = nullptr;
    unsigned iccSize = 0;
};

// Stage 1: create the decompressor and read the header. Returns false with
// err.message set on failure.
bool ReadHeaderStage(Decoder* d, const unsigned char* data, size_t size) {
    d->cinfo.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = OnError;
    d->err.pub.emit_message = OnMessage;
    d->err.message[0] = '\0';
    d->err.cause = ErrorManager::kDamaged;
    d->err.precision = 0;
    if (setjmp(d->err.jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->progress.pub.progress_monitor = OnProgress;
    d->progress.err = &d->err;
    d->progress.options = nullptr;
    d->progress.scannedComponents = 0;
    d->cinfo.progress = &d->progress.pub;
    if (size == 0) {
        std::snprintf(d->err.message, sizeof d->err.message, "Empty JPEG file");
        return false;
    }
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&d->cinfo, JPEG_APP0 + 2, 0xFFFF);  // ICC_PROFILE chunks
    jpeg_read_header(&d->cinfo, TRUE);
    NoteScannedComponents(&d->cinfo, &d->progress);
    // Chunks missing, doubled or out of their numbering give no profile:
    // the picture is then shown as stored.
    if (!jpeg_read_icc_profile(&d->cinfo, &d->icc, &d->iccSize)) {
        d->icc = nullptr;
        d->iccSize = 0;
    }
    return true;
}

// Stage 2: choose the output colour space and scale, compute the output
// size.
bool PrepareStage(Decoder* d, int scaleDenom) {
    if (setjmp(d->err.jump)) return false;
    j_decompress_ptr cinfo = &d->cinfo;
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo->out_color_space = JCS_EXT_BGRA;  // fourth byte 0xFF
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo->out_color_space = JCS_CMYK;  // converted row by row below
            break;
        default:
            std::snprintf(d->err.message, sizeof d->err.message, "Unsupported JPEG colour space %d",
                          static_cast<int>(cinfo->jpeg_color_space));
            d->err.cause = ErrorManager::kUnsupported;
            return false;
    }
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(scaleDenom);
    jpeg_calc_output_dimensions(cinfo);
    return true;
}

// CMYK as stored to opaque BGRA. Files with an Adobe marker (Photoshop and
// most others) store the inks inverted, 255 meaning no ink; plain CMYK files
// store the ink amount.
void CmykRowToBgra(const JSAMPLE* in, unsigned char* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // c, m, y, k now tell how much light each ink lets through.
        out[0] = static_cast<unsigned char>((y * k + 127) / 255);
        out[1] = static_cast<unsigned char>((m * k + 127) / 255);
        out[2] = static_cast<unsigned char>((c * k + 127) / 255);
        out[3] = 0xFF;
    }
}

// Stage 3: decompress into the rows of the target image. RGB and grey rows
// go to `converted` as they are finished, CMYK rows through `colours` (or
// the plain inks) into the image.
bool DecodeStage(Decoder* d, unsigned char* bits, qsizetype bytesPerLine, const ColourConversion* colours,
                 RowConversion* converted) {
    if (setjmp(d->err.jump)) return false;
    j_decompress_ptr cinfo = &d->cinfo;
    // A missing end marker is judged at the end. Arithmetic decoding gives
    // no sign when it runs out of data inside a scan, so there the end of
    // the data stays fatal.
    d->err.deferEndOfData = !cinfo->arith_code;
    jpeg_start_decompress(cinfo);
    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    JSAMPARRAY cmykRows = nullptr;
    if (cmyk) {
        cmykRows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * 4, cinfo->rec_outbuf_height);
    }
    const bool inverted = cinfo->saw_Adobe_marker;
    JSAMPROW rows[16];
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION first = cinfo->output_scanline;
        JDIMENSION want = cinfo->output_height - first;
        if (want > 16) want = 16;
        JDIMENSION got;
        if (cmyk) {
            if (want > static_cast<JDIMENSION>(cinfo->rec_outbuf_height)) want = cinfo->rec_outbuf_height;
            got = jpeg_read_scanlines(cinfo, cmykRows, want);
            for (JDIMENSION i = 0; i < got; ++i) {
                unsigned char* row = bits + (first + i) * bytesPerLine;
                if (colours->FromCmyk())
                    colours->ConvertCmykRow(cmykRows[i], row, static_cast<int>(cinfo->output_width));
                else
                    CmykRowToBgra(cmykRows[i], row, cinfo->output_width, inverted);
            }
        } else {
            for (JDIMENSION i = 0; i < want; ++i) rows[i] = bits + (first + i) * bytesPerLine;
            got = jpeg_read_scanlines(cinfo, rows, want);
            converted->RowsDecoded(static_cast<int>(first + got));
        }
        if (got == 0) {
            // Only a suspending data source returns no rows; ours never does.
            std::snprintf(d->err.message, sizeof d->err.message, "JPEG decoder returned no data");
            return false;
        }
    }
    // A progressive file was read to its end by jpeg_start_decompress.
    const bool complete = cinfo->progressive_mode ? AllCoefficientsComplete(cinfo) : true;
    jpeg_finish_decompress(cinfo);
    if (d->err.sawEndOfData && !(complete && AllComponentsScanned(cinfo, &d->progress))) {
        std::memcpy(d->err.message, d->err.endOfDataMessage, sizeof d->err.message);
        d->err.cause = ErrorManager::kTruncated;
        return false;
    }
    return true;
}

// Owns the decompressor across the stages; its destructor runs only after
// the stage that called setjmp has returned.
class DecoderHolder {
public:
    DecoderHolder() : d_{} {}
    ~DecoderHolder() {
        if (d_.created) jpeg_destroy_decompress(&d_.cinfo);
        std::free(d_.icc);
    }
    DecoderHolder(const DecoderHolder&) = delete;
    DecoderHolder& operator=(const DecoderHolder&) = delete;
    Decoder* get() { return &d_; }

private:
    Decoder d_;
};

// The conversion of the embedded profile, for the pixels the decoder gives.
ColourConversion ColoursOf(const Decoder* d) {
    if (!d->icc) return {};
    const QByteArray profile(reinterpret_cast<const char*>(d->icc), static_cast<qsizetype>(d->iccSize));
    switch (d->cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE: return ColourConversion::FromIcc(profile, DecodedPixels::Grey);
        case JCS_CMYK:
        case JCS_YCCK:
            return ColourConversion::FromIcc(
                profile, d->cinfo.saw_Adobe_marker ? DecodedPixels::CmykInverted : DecodedPixels::Cmyk);
        default: return ColourConversion::FromIcc(profile, DecodedPixels::Rgb);
    }
}

[[noreturn]] void Fail(const Decoder* d) {
    switch (d->err.cause) {
        case ErrorManager::kTruncated: throw Error(TruncatedPictureText(PictureKind::Jpeg));
        case ErrorManager::kUnsupported: throw Error(UnsupportedJpegColoursText());
        case ErrorManager::kPrecision: throw Error(UnsupportedJpegPrecisionText(d->err.precision));
        case ErrorManager::kProcess: throw Error(UnsupportedJpegProcessText());
        case ErrorManager::kTooManyScans: throw Error(TooManyJpegScansText());
        case ErrorManager::kCancelled: throw Error(CancelledPictureText());
        case ErrorManager::kDamaged: break;
    }
    throw Error(DamagedPictureText(PictureKind::Jpeg));
}

}  // namespace

int JpegOrientation(const unsigned char* data, size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return 1;
        const unsigned char code = data[at + 1];
        if (code == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {  // no length
            at += 2;
            continue;
        }
        if (code == 0xDA || code == 0xD9) return 1;  // the tag comes before the scans
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) return 1;
        static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
        if (code == 0xE1 && length >= 2 + sizeof kExif && std::memcmp(data + at + 4, kExif, sizeof kExif) == 0)
            return ExifOrientation(data + at + 4 + sizeof kExif, length - 2 - sizeof kExif);
        at += 2 + length;
    }
    return 1;
}

JpegDecodeOptions DefaultJpegOptions() { return JpegDecodeOptions{kMaxPicturePixels, kMaxPictureSide, 1}; }

QSize ReadJpegSize(const unsigned char* data, size_t size) {
    DecoderHolder holder;
    Decoder* d = holder.get();
    if (!ReadHeaderStage(d, data, size)) Fail(d);
    const QSize decoded(static_cast<int>(d->cinfo.image_width), static_cast<int>(d->cinfo.image_height));
    return OrientationSwapsSides(JpegOrientation(data, size)) ? decoded.transposed() : decoded;
}

QImage DecodeJpeg(const unsigned char* data, size_t size, const JpegDecodeOptions& options) {
    const int denom = options.scaleDenom;
    if (denom != 1 && denom != 2 && denom != 4 && denom != 8)
        throw Error(QStringLiteral("縮小の割合は 1、2、4、8 のどれかです"));

    DecoderHolder holder;
    Decoder* d = holder.get();
    if (!ReadHeaderStage(d, data, size)) Fail(d);

    // The header's size decides how much the library will allocate (a
    // progressive picture keeps every coefficient in memory): check it
    // before decompression starts, for the picture as it will stand.
    const int orientation = JpegOrientation(data, size);
    const bool swap = OrientationSwapsSides(orientation);
    const int64_t w = swap ? d->cinfo.image_height : d->cinfo.image_width;
    const int64_t h = swap ? d->cinfo.image_width : d->cinfo.image_height;
    if (w < 1 || h < 1 || w > options.maxSide || h > options.maxSide || w * h > options.maxPixels)
        throw Error(PictureTooLargeText(w, h));

    if (!PrepareStage(d, denom)) Fail(d);
    d->progress.options = &options;

    QImage image = NewPictureImage(static_cast<int>(d->cinfo.output_width), static_cast<int>(d->cinfo.output_height));
    if (image.isNull()) throw Error(NoMemoryForPictureText(w, h));

    const ColourConversion colours = ColoursOf(d);
    {
        // Destroyed before the image: on failure its thread is stopped
        // before the rows it converts go away.
        RowConversion converted(colours, image.bits(), image.bytesPerLine(), image.width(), image.height());
        if (!DecodeStage(d, image.bits(), image.bytesPerLine(), &colours, &converted)) Fail(d);
        converted.Finish();
    }
    if (orientation == 1) return image;
    // The decoded picture goes before the turned one is handed on, so that
    // the large-picture memory it held is there for the next.
    QImage turned = Oriented(image, orientation);
    image = QImage();
    return turned;
}

namespace {

// The compressor and its error manager; plain data, as in decoding.
struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    bool created = false;
};

bool EncodeStage(Encoder* e, const QImage& image, int quality) {
    e->cinfo.err = jpeg_std_error(&e->err.pub);
    e->err.pub.error_exit = JumpOut;
    e->err.pub.emit_message = [](j_common_ptr, int) {};
    if (setjmp(e->err.jump)) return false;
    jpeg_create_compress(&e->cinfo);
    e->created = true;
    jpeg_mem_dest(&e->cinfo, &e->out, &e->outSize);
    e->cinfo.image_width = static_cast<JDIMENSION>(image.width());
    e->cinfo.image_height = static_cast<JDIMENSION>(image.height());
    e->cinfo.in_color_space = JCS_EXT_BGRX;  // Format_RGB32 rows as they are
    e->cinfo.input_components = 4;
    jpeg_set_defaults(&e->cinfo);
    jpeg_set_quality(&e->cinfo, quality, TRUE);
    // Colour at half the resolution both ways (4:2:0), as cameras and
    // messengers write it.
    e->cinfo.comp_info[0].h_samp_factor = 2;
    e->cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) e->cinfo.comp_info[c].h_samp_factor = e->cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&e->cinfo, TRUE);
    while (e->cinfo.next_scanline < e->cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(e->cinfo.next_scanline)));
        jpeg_write_scanlines(&e->cinfo, &row, 1);
    }
    jpeg_finish_compress(&e->cinfo);
    return true;
}

}  // namespace

QByteArray EncodeJpeg(const QImage& image, int quality) {
    if (image.isNull()) throw Error(QStringLiteral("保存する画像がありません"));
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) throw Error(NoMemoryForPictureText(image.width(), image.height()));
    struct Holder {
        Encoder e{};
        ~Holder() {
            if (e.created) jpeg_destroy_compress(&e.cinfo);
            std::free(e.out);
        }
    } holder;
    if (!EncodeStage(&holder.e, rgb, quality)) throw Error(QStringLiteral("JPEG に変換できません"));
    return QByteArray(reinterpret_cast<const char*>(holder.e.out), static_cast<qsizetype>(holder.e.outSize));
}

QImage DecodeJpeg(const QByteArray& data) {
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()),
                      DefaultJpegOptions());
}

}  // namespace platform
