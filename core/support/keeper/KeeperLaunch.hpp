#pragma once
// How the runner (Spawn.cpp) starts the keeper program (Keeper.cpp) on
// Linux, shared by both sides. The keeper is a program of its own, started
// with exec from the file beside the running program, so that it holds none
// of the starting process's memory.
//
//   argv:  tovrane-keeper GRACE FOLDER PROGRAM [ARGUMENT …]
//          GRACE the run's grace between SIGTERM and SIGKILL in milliseconds,
//          FOLDER the program's working folder ("" for the keeper's own),
//          PROGRAM and its ARGUMENTs as the program gets them (argv[0] too).
//   envp:  the program's environment, which the keeper passes on unchanged.
//   0–2:   the program's standard streams.
//   3:     the keeper's end of its line to the run (a stream socket).
//   4:     the write end of the report pipe: why the program did not start.
//   5:     the keeper's own file, when it was started through it
//          (/proc/self/fd/5); it closes it at once and names itself
//          after programName.
//
// The keeper leads the run's session (the runner starts it so). Nothing else
// is open in it.
namespace tovrane::process::keeper {

inline constexpr const char* programName = "tovrane-keeper";

inline constexpr int lineFd = 3;
inline constexpr int reportFd = 4;
inline constexpr int programFd = 5;

// The step that failed, sent on reportFd with errno as two ints; the report
// pipe closes without a word once the program runs.
enum class Step : int { exec, folder, setup };

// argv positions.
inline constexpr int graceArgument = 1;
inline constexpr int folderArgument = 2;
inline constexpr int programArgument = 3;

}  // namespace tovrane::process::keeper
