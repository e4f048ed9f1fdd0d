#pragma once
// The command-line host's picture: a sample story set by a composer into one frame, its lines
// rebuilt, and the frame drawn to PNG and/or PDF.

#include <string>

namespace host {
class Document;
class Frame;
}  // namespace host

struct SamplePicture {
    std::string sample = "justified";  // "justified" or "ragged"
    std::string composer;              // empty: the default composer for the locale
    std::string png;                   // where to write, empty for none
    std::string pdf;
};

// Sets the sample and writes the pictures; prints what it did. 0 on success.
int WriteSamplePicture(const SamplePicture& picture);

// Draws a frame of a composed document to PNG and/or PDF (empty paths are skipped); prints what
// it wrote. False when a picture could not be written.
bool WriteFramePictures(host::Document& document, const host::Frame& frame, const std::string& png,
                        const std::string& pdf);
