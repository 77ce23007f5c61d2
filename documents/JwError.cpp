/*
 * Turns a recorded fault into an English sentence for the user, adding the offset or the system's
 * error text where the fault carries them. ReadBackNotLoaded recurses into its Cause, so a chain
 * of reasons reads as one line.
 */
#include "documents/JwError.h"

#include <cerrno>
#include <cstring>

namespace {

std::string At(std::uint64_t Offset) { return " at offset " + std::to_string(Offset); }

}  // namespace

// A CannotOpen fault with either number is reported as "not a regular file" instead of the
// system's text.
bool IsNotRegularFile(std::int64_t Errno) { return Errno == EISDIR || Errno == ENXIO; }

std::string SystemErrorText(std::int64_t Errno) {
  // Numbers outside the range are not looked up, so 0 or -1 gives "error 0" or "error -1".
  if (Errno <= 0 || Errno >= 4096) return "error " + std::to_string(Errno);
#if defined(__GLIBC__)
  // strerror would follow the locale.
  const char* Text = ::strerrordesc_np(static_cast<int>(Errno));
  // strerrordesc_np gives null for a number it does not know, and that number is then shown bare.
  return Text ? Text : "error " + std::to_string(Errno);
#else
  // The other C libraries describe errors in English only.
  return std::strerror(static_cast<int>(Errno));
#endif
}

std::string Describe(const TJwError& E) {
  switch (E.Fault) {
    case TJwFault::None: return {};
    case TJwFault::CannotOpen:
      return IsNotRegularFile(E.Value) ? "not a regular file" : "cannot open the file: " + SystemErrorText(E.Value);
    case TJwFault::ReadFailed: return "cannot read the file" + At(E.Offset) + ": " + SystemErrorText(E.Value);
    case TJwFault::NotOfFormat: return "not a " + E.Detail + " file";
    case TJwFault::VersionNotSupported: return "version " + std::to_string(E.Value) + " is not supported";
    case TJwFault::HeaderEndsEarly: return "the header ends early" + At(E.Offset);
    case TJwFault::EntityListEndsEarly: return "the entity list ends early" + At(E.Offset);
    case TJwFault::BlockListEndsEarly: return "the block definitions end early" + At(E.Offset);
    case TJwFault::UnknownRecordType: return "an unknown record type \"" + E.Detail + "\"" + At(E.Offset);
    case TJwFault::OutOfMemory: return "not enough memory";
    case TJwFault::NotLoaded: return "the document was not loaded whole";
    case TJwFault::ImageUnreadable: return "the bound image \"" + E.Detail + "\" cannot be read";
    case TJwFault::CannotWrite: return "cannot write the destination: " + SystemErrorText(E.Value);
    case TJwFault::ReadBackDiffers:
      return "the saved file does not read back the same (from offset " + std::to_string(E.Offset) + ")";
    case TJwFault::ReadBackUnreadable: return "cannot read the saved file back: " + SystemErrorText(E.Value);
    case TJwFault::ReadBackNotLoaded:
      // With no Cause, only the sentence is returned. Otherwise the wrapped reason follows, for
      // example "…does not load again: the header ends early at offset 500".
      return "the saved file does not load again" + (E.Cause ? ": " + Describe(*E.Cause) : std::string());
    case TJwFault::SavedBytesChanged: return "the saved file does not hold the bytes that were written";
    case TJwFault::CannotBackUp:
      // Value 0 means no error number was known, so no suffix is added.
      return "the file already in the destination cannot be backed up" +
             (E.Value ? ": " + SystemErrorText(E.Value) : std::string());
  }
  // A Fault outside the listed values also yields empty text.
  return {};
}
