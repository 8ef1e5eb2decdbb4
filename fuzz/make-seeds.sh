#!/usr/bin/env bash
# Makes the fuzz targets' seed corpora in fuzz/corpus/<target>/: small
# pictures of every kind the loaders take, made with libjpeg's own tools and
# by hand where no tool writes them (RLE with gaps, wide bit fields, a short
# OS/2 palette, 16-bit PNG with a transparent colour, top-down RLE). The
# corpora are kept in the tree; run this again only to renew them. Inputs
# that a long fuzz run merged in (named by their SHA-1) are kept.
set -euo pipefail
cd "$(dirname "$0")"
SEEDS=corpus
[ ! -d "$SEEDS" ] || find "$SEEDS" -regextype posix-extended -type f ! -regex '.*/[0-9a-f]{40}' -delete
mkdir -p "$SEEDS/jpeg" "$SEEDS/bmp" "$SEEDS/preview"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ppm="$tmp/in.ppm"
{ printf 'P6\n24 17\n255\n'; for i in $(seq 0 407); do printf "\\$(printf %03o $((i*7%256)))\\$(printf %03o $((i*13%256)))\\$(printf %03o $((i*29%256)))"; done; } >"$ppm"
cjpeg -quality 80 "$ppm" >"$SEEDS/jpeg/baseline.jpg"
cjpeg -progressive "$ppm" >"$SEEDS/jpeg/progressive.jpg"
cjpeg -grayscale "$ppm" >"$SEEDS/jpeg/gray.jpg"
cjpeg -restart 1 -sample 1x1 "$ppm" >"$SEEDS/jpeg/restart.jpg"
cjpeg -arithmetic "$ppm" >"$SEEDS/jpeg/arithmetic.jpg"
djpeg -bmp "$SEEDS/jpeg/baseline.jpg" >"$SEEDS/bmp/rgb24.bmp"
djpeg -bmp -colors 16 "$SEEDS/jpeg/baseline.jpg" >"$SEEDS/bmp/pal8.bmp"
djpeg -bmp -grayscale "$SEEDS/jpeg/baseline.jpg" >"$SEEDS/bmp/gray8.bmp"
djpeg -os2 "$SEEDS/jpeg/baseline.jpg" >"$SEEDS/bmp/os2.bmp"

le() { local v=$1 n=$2 i; for ((i = 0; i < n; i++)); do printf '\\x%02x' $(((v >> (8 * i)) & 255)); done; }
bmp() {  # width height bpp compression palette-bytes(hex escapes) masks(hex escapes) data(hex escapes)
  local info="$(le 40 4)$(le $1 4)$(le $2 4)$(le 1 2)$(le $3 2)$(le $4 4)$(le 0 4)$(le 0 4)$(le 0 4)$(le 0 4)$(le 0 4)$6$5"
  local infoLen=$(printf "$info" | wc -c) dataLen=$(printf "$7" | wc -c)
  printf "BM$(le $((14 + infoLen + dataLen)) 4)$(le 0 4)$(le $((14 + infoLen)) 4)$info$7"
}
pal16="$(for i in $(seq 0 15); do le $((i * 0x100f07)) 4; done)"
rle8='\x03\x05\x00\x00\x00\x03\x07\x08\x09\x00\x00\x02\x02\x01\x02\x0a\x00\x00\x00\x01'
bmp 8 4 8 1 "$pal16" "" "$rle8" >"$SEEDS/bmp/rle8_gaps.bmp"
bmp 8 -4 8 1 "$pal16" "" "$rle8" >"$SEEDS/bmp/rle8_top_down.bmp"
bmp 8 4 4 2 "$pal16" "" '\x03\x55\x00\x00\x00\x03\x78\x90\x00\x02\x02\x01\x02\xaa\x00\x00\x00\x01' >"$SEEDS/bmp/rle4_gaps.bmp"
bmp 2 2 32 3 "" "$(le 0x3ff00000 4)$(le 0x000ffc00 4)$(le 0x000003ff 4)" "$(le 0x3fffffff 4)$(le 0x12345678 4)$(le 0 4)$(le 0x2aaaaaaa 4)" >"$SEEDS/bmp/fields_10_10_10.bmp"
bmp 2 2 16 3 "" "$(le 0xe000 4)$(le 0x1ff8 4)$(le 7 4)" "$(le 0xffff 2)$(le 0x1234 2)$(le 0 2)$(le 0xabcd 2)" >"$SEEDS/bmp/fields_3_10_3.bmp"
printf "BM$(le $((14 + 12 + 9 + 4)) 4)$(le 0 4)$(le $((14 + 12 + 9)) 4)$(le 12 4)$(le 3 2)$(le 1 2)$(le 1 2)$(le 8 2)\x00\x00\xff\x00\xff\x00\xff\x00\x00\x00\x01\x02\x00" >"$SEEDS/bmp/os2_3_colours.bmp"

# PNG files of the kinds that need care: 8-bit RGB, palette with alpha,
# 16-bit RGB and grey with a transparent colour, interlaced 1-bit grey.
python3 - "$SEEDS/preview" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
def png(name, w, h, depth, ctype, rows, extra=b"", interlace=0):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace)
    raw = b"".join(b"\0" + r for r in rows)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    open(f"{out}/{name}", "wb").write(data)
png("rgb8.png", 5, 3, 8, 2, [bytes((x * 40, y * 90, 7) * 1)[:3] * 5 for y in range(3) for x in [0]])
png("palette_alpha.png", 4, 2, 8, 3, [bytes([0, 1, 2, 1])] * 2,
    chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", bytes([0, 128])))
px = lambda v: struct.pack(">HHH", *v)
png("rgb16_key.png", 3, 2, 16, 2, [px((0x4040, 0x8080, 0xC0C0)) + px((1, 2, 3)) + px((0x4040, 0x8080, 0xC0C1))] * 2,
    chunk(b"tRNS", struct.pack(">HHH", 0x4040, 0x8080, 0xC0C0)))
png("grey16_key.png", 3, 2, 16, 0, [struct.pack(">HHH", 0x8080, 7, 0x8081)] * 2, chunk(b"tRNS", struct.pack(">H", 0x8080)))
png("grey1_interlaced.png", 9, 9, 1, 0, [bytes([0xAA, 0x80])] * 9, interlace=1)
PY

# Photos as phones write them: the baseline picture with an Exif orientation
# tag in either byte order, a mirrored one, and a tag whose entry points past
# the end of its block.
python3 - "$SEEDS/jpeg" <<'PY'
import struct, sys
out = sys.argv[1]
base = open(f"{out}/baseline.jpg", "rb").read()
def exif(name, order, orientation, count=1, ifd_entries=None):
    e = "<" if order == b"II" else ">"
    entries = ifd_entries if ifd_entries is not None else [(0x0112, 3, count, struct.pack(e + "HH", orientation, 0))]
    ifd = struct.pack(e + "H", len(entries)) + b"".join(struct.pack(e + "HHI", t, ty, n) + v for t, ty, n, v in entries)
    tiff = order + struct.pack(e + "HI", 42, 8) + ifd + struct.pack(e + "I", 0)
    body = b"Exif\0\0" + tiff
    open(f"{out}/{name}", "wb").write(base[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + base[2:])
exif("exif_6_intel.jpg", b"II", 6)
exif("exif_8_motorola.jpg", b"MM", 8)
exif("exif_5_mirrored.jpg", b"II", 5)
exif("exif_entry_past_end.jpg", b"MM", 0, ifd_entries=[(0x0112, 3, 4, struct.pack(">I", 0xFFF0))])
PY

ls "$SEEDS"/* | wc -l
