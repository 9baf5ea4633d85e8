// Any bytes as a project text, and any bytes as a project file turned into
// text. A text the reader accepts must read back to the same tables from its
// own export; a file must come back byte for byte through its text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/common/error_text.h"
#include "core/files/project_file.h"
#include "core/files/project_text.h"
#include "core/project/project_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvex;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const ProjectTables t = ProjectFromText(text);
        std::vector<uint8_t> image;
        try {
            image = SerialiseProject(t);
        } catch (const ErrorText&) {
            image.clear();  // text the file cannot hold: the save refuses it
        }
        try {
            const ProjectTables again = ProjectFromText(ProjectToText(t));
            if (!image.empty() && SerialiseProject(again) != image)
                __builtin_trap();
        } catch (const ErrorText&) {
            __builtin_trap();  // an exported text must always read back
        }
    } catch (const ErrorText&) {
    }

    ProjectTables file;
    ResetProjectTables(file);
    file.statusPages.clear();
    try {
        ReadProjectBytes(std::span<const uint8_t>(data, size), file);
        const std::vector<uint8_t> image = SerialiseProject(file);
        ProjectTables stored;
        ResetProjectTables(stored);
        stored.statusPages.clear();
        ReadProjectBytes(image, stored);
        try {
            if (SerialiseProject(ProjectFromText(ProjectToText(stored))) != image)
                __builtin_trap();
        } catch (const ErrorText&) {
            __builtin_trap();
        }
    } catch (const ErrorText&) {
    }
    return 0;
}
