# Run at build time: writes OUT (a C++ source) with the version and the commit of SOURCE_DIR,
# touching it only when they changed, so that a build without new commits recompiles nothing.
# Outside a git tree (a source archive) the commit is "unknown"; uncommitted changes to tracked
# files mark it "-modified".
set(commit unknown)
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE head_failed ERROR_QUIET)
    if(NOT head_failed AND head)
        set(commit ${head})
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                        OUTPUT_VARIABLE changes RESULT_VARIABLE status_failed ERROR_QUIET)
        if(NOT status_failed AND changes)
            string(APPEND commit "-modified")
        endif()
    endif()
endif()
file(WRITE ${OUT}.new "// Written at build time by cmake/WriteBuildInfo.cmake.
#include \"app/BuildInfo.h\"

namespace Tovanel::ILVO::App {
const char* BuildVersion() { return \"${VERSION}\"; }
const char* BuildCommit() { return \"${commit}\"; }
} // namespace Tovanel::ILVO::App
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
