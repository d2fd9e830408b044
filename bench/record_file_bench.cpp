// LoadRecordFile and SaveRecordFile on a record file whose eighteen texts are
// 10,000 characters each, beside a floor that reads the same bytes raw and
// scans them for CR. The load should stay within twice the floor. And a save
// at the size bound (16 MiB of text) beside its floors: the same bytes written
// raw to a new file, synced and renamed over the old one, from a buffer
// built once or from one filled afresh each round as a save must; the save
// should stay within 1.3 times the latter.
#include "store/plain_entry_table.h"
#include "store/record_file.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class BenchDir {
public:
    BenchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillet-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
        std::filesystem::current_path(path_);
        store::PlainEntryTable table;
        for (int row = 1; row <= 6; ++row) {
            table.SetService(row, std::string(10000, static_cast<char>('a' + row)));
            table.SetLoginName(row, std::string(10000, static_cast<char>('A' + row)));
            table.SetPasswordText(row, std::string(10000, static_cast<char>('0' + row)));
            table.SetLocationFlag(row, store::Location::Home, true);
        }
        store::SaveRecordFile(table);
    }
    ~BenchDir() {
        std::filesystem::current_path("/");
        std::filesystem::remove_all(path_);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

private:
    std::string path_;
};

BenchDir& Dir() {
    static BenchDir dir;
    return dir;
}

// 16 MiB of text in eighteen texts, which the bound leaves room to save.
constexpr size_t kLargeText = (size_t{16} << 20) / 18;

void FillLarge(store::PlainEntryTable& table) {
    for (int row = 1; row <= 6; ++row) {
        table.SetService(row, std::string(kLargeText, static_cast<char>('a' + row)));
        table.SetLoginName(row, std::string(kLargeText, static_cast<char>('A' + row)));
        table.SetPasswordText(row, std::string(kLargeText, static_cast<char>('0' + row)));
    }
}

void BM_FloorReadAndScanForCr(benchmark::State& state) {
    Dir();
    static char buffer[64 * 1024];
    for (auto _ : state) {
        const int fd = ::open(store::kRecordFileName, O_RDONLY | O_CLOEXEC);
        size_t lines = 0;
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            const char* p = buffer;
            const char* end = buffer + n;
            while ((p = static_cast<const char*>(
                        std::memchr(p, '\r', static_cast<size_t>(end - p)))) != nullptr) {
                ++lines;
                ++p;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_FloorReadAndScanForCr);

void BM_LoadRecordFile(benchmark::State& state) {
    Dir();
    for (auto _ : state) {
        store::PlainEntryTable table;
        store::LoadRecordFile(table);
        benchmark::DoNotOptimize(table.PasswordText(6).size());
    }
}
BENCHMARK(BM_LoadRecordFile);

void BM_SaveRecordFile(benchmark::State& state) {
    Dir();
    store::PlainEntryTable table;
    store::LoadRecordFile(table);
    for (auto _ : state) {
        store::SaveRecordFile(table);
    }
}
BENCHMARK(BM_SaveRecordFile);

void WriteSyncRename(const std::string& content) {
    const int fd = ::open("floor.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            std::abort();
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename("floor.tmp", "floor") != 0) {
        std::abort();
    }
}

// The bytes written from one buffer, built before the loop: its pages are
// faulted in and warm in every round, which no save can have.
void BM_FloorWriteSyncRename16MiB(benchmark::State& state) {
    Dir();
    store::PlainEntryTable table;
    FillLarge(table);
    const std::string content = store::FormatRecordFile(table);
    for (auto _ : state) {
        WriteSyncRename(content);
    }
    ::unlink("floor");
}
BENCHMARK(BM_FloorWriteSyncRename16MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor a save can reach: a save has to put its content into memory
// of its own (keeping it between saves would keep the passwords), so each
// round copies the same bytes once into a fresh buffer, then writes it.
void BM_FloorFreshBufferWriteSyncRename16MiB(benchmark::State& state) {
    Dir();
    store::PlainEntryTable table;
    FillLarge(table);
    const std::string content = store::FormatRecordFile(table);
    for (auto _ : state) {
        std::string fresh;
        fresh.reserve(content.size());
        fresh.append(content);
        WriteSyncRename(fresh);
    }
    ::unlink("floor");
}
BENCHMARK(BM_FloorFreshBufferWriteSyncRename16MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaveRecordFile16MiB(benchmark::State& state) {
    Dir();
    store::PlainEntryTable table;
    FillLarge(table);
    for (auto _ : state) {
        store::SaveRecordFile(table);
    }
}
BENCHMARK(BM_SaveRecordFile16MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

// The content alone, built from the table: what the save spends beyond its
// floor before it writes.
void BM_FormatRecordFile16MiB(benchmark::State& state) {
    store::PlainEntryTable table;
    FillLarge(table);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store::FormatRecordFile(table).size());
    }
}
BENCHMARK(BM_FormatRecordFile16MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
