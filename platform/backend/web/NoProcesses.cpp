// A page starts no programs. emscripten's C library declares posix_spawnp without defining it;
// this definition fails the way a system without the program would, so a developer tool that
// runs one (the live reload's drawing converter) reports that it cannot and the game goes on.
#include <cerrno>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
