#pragma once
// The open project as its file would hold it, and what the file leaves out:
// the one yardstick for "the operation left the project as it was".

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/text_conv.h"
#include "core/files/project_file.h"
#include "core/project/project_data.h"

namespace korvex::test {

struct Image {
    std::vector<uint8_t> bytes;
    bool modified;
    std::u16string filePath;
    std::vector<std::vector<uint16_t>> networks;
    size_t changes, cursor;  // the editing history
    bool operator==(const Image&) const = default;
};

// What a failed comparison shows: enough to tell which part differs.
inline void PrintTo(const Image& image, std::ostream* os)
{
    uint32_t sum = 0;
    for (uint8_t b : image.bytes)
        sum = sum * 31 + b;
    *os << "{file " << image.bytes.size() << " bytes, sum " << sum << (image.modified ? ", modified" : "")
        << ", path \"" << ToUtf8(image.filePath) << "\", " << image.networks.size() << " networks, history "
        << image.cursor << "/" << image.changes << "}";
}

inline Image ImageOfProject()
{
    std::lock_guard lock(DataLock());
    const ProjectData& p = Project();
    Image image{SerialiseProject(p), p.modified, p.filePath, {}, p.history.changes.size(), p.history.cursor};
    for (const auto& n : p.networks)
        image.networks.push_back(n->code);
    return image;
}

}  // namespace korvex::test
