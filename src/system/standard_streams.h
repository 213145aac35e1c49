// Standard input and output as the streams a dump text comes from or goes
// to in a pipe, read and written unbuffered by the C library and in
// constant memory.
#ifndef HEXNOTE_SYSTEM_STANDARD_STREAMS_H_
#define HEXNOTE_SYSTEM_STANDARD_STREAMS_H_

#include "system/input_file.h"
#include "system/output_file.h"

namespace hexnote {

inline constexpr const char* kStandardInputName = "standard input";
inline constexpr const char* kStandardOutputName = "standard output";

// Makes `in` read standard input as it comes, to its end (on Windows also
// the end of a pipe whose writer has gone). Fails, naming standard input,
// when it cannot be read.
void read_standard_input(InputFile& in);

// Makes `out` write standard output. A reader that has gone (a broken
// pipe) fails the write, naming standard output; it never ends the
// program unannounced.
void write_standard_output(OutputFile& out);

}  // namespace hexnote

#endif  // HEXNOTE_SYSTEM_STANDARD_STREAMS_H_
