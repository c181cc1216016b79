// Documents and grid layouts are archives of many small objects and strings; loading them is on the path
// of every program start.
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CStdioFile.h"
#include "tests/platform/base/ArchiveTestClasses.h"
#include "tests/support/ScratchRoot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

using archivetest::CArcLeaf;
using archivetest::CArcNode;
using archivetest::Tracked;

namespace {
// A chain of nodes, each pointing at a shared leaf.
std::vector<BYTE> StoredChain(int nodes) {
    CArcLeaf leaf(7, {1, 2, 3});
    std::vector<std::unique_ptr<CArcNode>> chain;
    for (int i = 0; i < nodes; ++i) {
        chain.push_back(std::make_unique<CArcNode>(u"satellite record"));
        // Every node shares the one leaf, which is declared before the chain and so outlives the
        // nodes that point at it.
        chain.back()->m_left = &leaf;
        if (i > 0) {
            chain[static_cast<size_t>(i) - 1]->m_right = chain.back().get();
        }
    }
    CMemFile file;
    {
        // The inner scope ends the archive before the length is taken, so that what it still
        // buffers has reached the file.
        CArchive ar(&file, CArchive::store);
        for (auto& node : chain) {
            ar << node.get();
        }
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // Writing left the position at the end, where Read would find nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}
} // namespace

static void BM_ArchiveStoreObjects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building the chain and copying the bytes out are timed along with the storing.
        benchmark::DoNotOptimize(StoredChain(count));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ArchiveStoreObjects)->Arg(1000);

static void BM_ArchiveLoadObjects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<BYTE> bytes = StoredChain(count);
    for (auto _ : state) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        // One read for each top-level store in StoredChain; asking for more would run past the end
        // of the data.
        for (int i = 0; i < count; ++i) {
            CObject* object = nullptr;
            ar >> object;
        }
        // The loop drops its pointers, so the objects are freed here in each pass, before they can
        // pile up; that is timed too.
        Tracked::DeleteAll();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ArchiveLoadObjects)->Arg(1000);

static void BM_StdioWriteLogLines(benchmark::State& state) {
    const std::filesystem::path path =
        testsupport::ScratchRoot() / ("doliva-bench-" + std::to_string(getpid()) + ".log");
    CStdioFile file(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    for (auto _ : state) {
        // The file stays open and grows through the run; opening, closing and removing it are not
        // timed.
        file.WriteString(u"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n");
    }
    file.Close();
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdioWriteLogLines);
