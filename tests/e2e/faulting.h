// What the tests' faulting program asks of each system. Its faulting
// procedure stands alone in the section FAULTING_SECTION, whose name the
// build gives for the system.
#pragma once

// A byte of a read-only mapping of the file `name` (which exists and is
// shorter than a page) beyond the end of the file, or nullptr when the
// mapping cannot be made.
const volatile unsigned char* past_a_mapping_end(const char* name);

// The bounds of the faulting procedure's code.
const void* faulting_code_begin();
const void* faulting_code_end();
