#pragma once

// The bodies of the fuzz targets. Each takes arbitrary bytes, must never crash
// or run into undefined behaviour, and aborts when a property it checks fails.
// libFuzzer drives them (fuzz/), and tst_fuzz_replay replays the kept inputs.

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The bytes as a data file: every scan, list line, text form and dump.
int fuzzDataFile(const std::uint8_t* data, std::size_t size);
// Date, time and whole-number readers under several locales, with round trips.
int fuzzReaders(const std::uint8_t* data, std::size_t size);
// The EiBi row reader and the whole import of a schedule file.
int fuzzEibi(const std::uint8_t* data, std::size_t size);
// The command line's words, run through the command table.
int fuzzCliArguments(const std::uint8_t* data, std::size_t size);
// By the first byte: EiBi's code tables, the favourites file, the tuning and
// reminder files, a radio's replies to the rig client, a server's replies to
// the download (the last two from a server of its own on 127.0.0.1).
int fuzzParsers(const std::uint8_t* data, std::size_t size);
// Arbitrary records through every export format, each read back strictly.
int fuzzExports(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
