#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvel {

// A stretch of the source file: `size` bytes from `offset` on.
struct FileRange {
    std::int64_t offset = 0;
    std::int64_t size = 0;
    bool operator==(const FileRange&) const = default;
};

// The range dialog's three fields without their widgets: the start, the length and the end (the
// offset just past the last byte, so that a length of 0 ends where it starts). Each holds a
// number as parseByteCount reads it. An edit of the start or the length moves the end; an edit of
// the end changes the length; the field that follows is written in the base of the one edited
// (hexadecimal after "0x"), and stays as it was while the edited one holds no number.
class RangeFields {
public:
    enum class Field { Start, Length, End };

    RangeFields(std::int64_t fileSize, FileRange proposed);

    const std::string& text(Field field) const { return m_text[index(field)]; }
    void edit(Field field, const std::string& text);

    // The range the fields give, when it lies in the file: nothing while a field holds no
    // number, the end lies before the start, or the range runs past the end of the file.
    std::optional<FileRange> range() const;
    // Why range() gives nothing, for the dialog; empty when it gives a range.
    std::string problem() const;

private:
    static int index(Field field) { return static_cast<int>(field); }

    std::int64_t m_fileSize;
    std::string m_text[3];
};

}  // namespace tarvel
