/*
 * Loads an image file for display under fixed limits. ReadBytes refuses files over 64 MiB before
 * allocating anything, and Inflate unpacks gzip data up to 256 MiB. QImageReader then decodes the
 * bytes, refusing a side over 16384 pixels or an allocation over 512 MB. Any failure yields a null
 * QImage.
 */
#include "display/DrawingImages.h"

#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "documents/ByteStream.h"

namespace {

constexpr std::uint64_t kMaxFileBytes = 64ull << 20;
constexpr std::size_t kMaxInflated = 256u << 20;
constexpr int kMaxImageSide = 16384;
constexpr int kMaxImageMegabytes = 512;

QByteArray Inflate(const QByteArray& In) {
  z_stream Z{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
  if (inflateInit2(&Z, 16 + MAX_WBITS) != Z_OK) return {};
  QByteArray Out;
  char Buf[1 << 16];
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
  Z.avail_in = static_cast<uInt>(In.size());
  int Rc = Z_OK;
  while (Rc == Z_OK) {
    Z.next_out = reinterpret_cast<Bytef*>(Buf);
    Z.avail_out = sizeof Buf;
    Rc = inflate(&Z, Z_NO_FLUSH);
    if (Rc != Z_OK && Rc != Z_STREAM_END) break;
    Out.append(Buf, static_cast<qsizetype>(sizeof Buf - Z.avail_out));
    // Besides the size limit, Z_OK with all input used and room left in the buffer means a
    // truncated stream that cannot advance; Rc stays Z_OK, so the result is empty.
    if (static_cast<std::size_t>(Out.size()) > kMaxInflated || (Rc == Z_OK && Z.avail_in == 0 && Z.avail_out != 0))
      break;
  }
  inflateEnd(&Z);
  // Only a stream read to its end returns data.
  return Rc == Z_STREAM_END ? Out : QByteArray();
}

QByteArray ReadBytes(const std::u16string& Path) {
  auto R = ByteReader::OpenFile(Path);
  // The size is checked before the buffer is allocated; a short read below also yields empty.
  if (!R || R->Remaining() > kMaxFileBytes) return {};
  QByteArray Bytes(static_cast<qsizetype>(R->Remaining()), Qt::Uninitialized);
  if (R->Read(Bytes.data(), static_cast<std::size_t>(Bytes.size())) != static_cast<std::size_t>(Bytes.size()))
    return {};
  return Bytes;
}

}  // namespace

QImage ReadImageFile(const std::u16string& Path, bool Gzipped) {
  QByteArray Bytes = ReadBytes(Path);
  if (Gzipped) Bytes = Inflate(Bytes);
  // An empty buffer here covers an unreadable file, a failed inflate and an empty file alike.
  if (Bytes.isEmpty()) return {};
  QBuffer Buffer(&Bytes);
  QImageReader Reader(&Buffer);
  Reader.setAllocationLimit(kMaxImageMegabytes);
  const QSize Size = Reader.size();
  // The header size is checked before decoding; when it cannot be read, the decode itself decides.
  if (Size.isValid() && (Size.width() > kMaxImageSide || Size.height() > kMaxImageSide)) return {};
  QImage Image;
  if (!Reader.read(&Image)) return {};
  return Image;
}
