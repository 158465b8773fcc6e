// The engine library is built with its symbols hidden: only what carries this
// mark is reachable from outside it, so calls between its own files bind
// within the library and its internals cannot clash with a caller's.
#pragma once

#define MIROVANTA_API __attribute__((visibility("default")))
