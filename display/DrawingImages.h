// Images placed by "^@BM" texts: decoding an image file (bound images may
// be gzip-compressed) within fixed limits.
#pragma once

#include <QImage>
#include <string>

// Reads an image file; a name ending in ".gz" is inflated first. Null for
// anything unreadable or larger than the limits.
QImage ReadImageFile(const std::u16string& Path, bool Gzipped);
