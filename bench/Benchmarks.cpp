// SPDX-License-Identifier: GPL-3.0-or-later
// tazek-bench <installation> [benchmark flags]: the benchmarks of BENCHMARKS.md, run on an
// installation written by tazek-generate. Each goal is a ratio between two benchmarks of the same
// run; scripts/bench.sh prints them.
#include "forms/Convert.h"
#include "forms/IndexedImage.h"
#include "forms/Palettes.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Graphic.h"
#include "lbx/Write.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

using tazek::Lbx::Content;
using tazek::Lbx::File;
using Files = std::vector<std::unique_ptr<File>>;

// How many of the largest archives with graphics the PNG benchmarks unpack.
constexpr unsigned int UNPACKED_ARCHIVES = 3;
const char convertTool[] = "/usr/bin/convert-im6.q16";

std::string folder;
// tazek-open-all and tazek-tool, built beside this program.
std::string helperPath;
std::string toolPath;

std::string archivePath(unsigned int file)
{
    return folder + "/" + File::LBX_FILE_NAME(File::LBX_FILE(file)) + ".LBX";
}

uint64_t fileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// As the window's loader does: every archive of the catalogue, null where one cannot be opened.
Files openAll()
{
    Files files(File::LBX_UNKNOWN);
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        try {
            files[f].reset(new File(archivePath(f)));
        } catch (const std::exception&) {
        }
    }
    return files;
}

// The installation as the window holds it once loaded, opened once for all benchmarks.
struct Installation
{
    Files files = openAll();
    std::vector<File*> table;

    Installation()
    {
        for (const auto& file : files)
            table.push_back(file.get());
    }
};

Installation& installation()
{
    static Installation opened;
    return opened;
}

struct Entry
{
    unsigned int file;
    unsigned int index;
    Content* content;
};

std::vector<Entry> entriesOf(Content::TYPE type, const std::vector<unsigned int>& files)
{
    std::vector<Entry> entries;
    for (unsigned int f : files) {
        File* file = installation().table[f];
        for (unsigned int i = 0; file && i < file->size(); ++i) {
            if (file->at(i)->type() == type)
                entries.push_back({f, i, file->at(i)});
        }
    }
    return entries;
}

std::vector<unsigned int> allFiles()
{
    std::vector<unsigned int> files(File::LBX_UNKNOWN);
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f)
        files[f] = f;
    return files;
}

uint64_t pixels(const Content* entry)
{
    if (entry->type() == Content::CURSOR)
        return Content::Cursor::IMAGES * Content::Cursor::SIDE * Content::Cursor::SIDE;
    const Content::Graphic* graphic = entry->graphic();
    return uint64_t{graphic->width()} * graphic->height() * graphic->frames();
}

// The palette the window draws entry `e` with: the one its palette chooser starts with.
std::unique_ptr<uint8_t[]> paletteOf(const Entry& e)
{
    return std::unique_ptr<uint8_t[]>(
        tazek::Tool::Palettes(installation().table.data()).initialPalette(File::LBX_FILE(e.file), e.index));
}

long pageFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Each new frame buffer is fresh memory: one fault per 4 KB page, unless the allocator kept freed
// memory for reuse.
void setFaults(benchmark::State& state, long before, uint64_t pixelCount)
{
    state.counters["faults/MP"] = static_cast<double>(pageFaults() - before) / (static_cast<double>(pixelCount) / 1e6);
}

void setRates(benchmark::State& state, uint64_t pixelCount, uint64_t bytes)
{
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixelCount) / 1e6, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

std::string outputFolder(const std::string& name)
{
    const std::string path = std::filesystem::temp_directory_path().string() + "/tazek-bench-" + name;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

double childSeconds()
{
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `arguments` with its standard output in `output` and waits for it; throws unless it exits
// with status 0. Returns the CPU seconds it took.
double runTool(std::vector<std::string>& arguments, const std::string& output = "/dev/null")
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const double before = childSeconds();
    pid_t pid;
    int status = 0;
    const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ran)
        throw std::runtime_error(std::string(argv[0]) + " failed");
    return childSeconds() - before;
}

// Opening and reading run in a fresh process each time, as the window opens an installation once:
// in a long-running benchmark, memory freed by the previous round would be reused without the
// page faults that a real start pays. Each round's time is the CPU time of the work alone.
void openInstallation(benchmark::State& state, bool baseline)
{
    const std::string out = outputFolder("open") + "/report";
    std::vector<std::string> arguments = {helperPath};
    if (baseline)
        arguments.push_back("--read");
    arguments.push_back(folder);
    double peak = 0;
    double bytes = 0;
    while (state.KeepRunning()) {
        runTool(arguments, out);
        std::ifstream report(out);
        std::string word;
        double seconds = 0;
        report >> word >> seconds >> word >> peak >> word >> bytes;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * bytes));
    state.counters["peak/size"] = peak / bytes;
}

void openArchives(benchmark::State& state)
{
    openInstallation(state, false);
}

void readArchives(benchmark::State& state)
{
    openInstallation(state, true);
}

void decodeGraphics(benchmark::State& state)
{
    std::vector<Entry> graphics = entriesOf(Content::GRAPHIC, allFiles());
    std::vector<std::unique_ptr<uint8_t[]>> palettes;
    for (const Entry& e : graphics)
        palettes.push_back(paletteOf(e));
    uint64_t count = 0;
    const long faults = pageFaults();
    while (state.KeepRunning()) {
        for (size_t k = 0; k < graphics.size(); ++k) {
            Content::Graphic* graphic = graphics[k].content->graphic();
            graphic->setPalette(palettes[k].get());
            benchmark::DoNotOptimize(graphic->pixarray());
            // Drops the frames, so that only one graphic's frames are held at a time.
            graphic->setPalette(nullptr);
            count += pixels(graphics[k].content);
        }
    }
    setRates(state, count, 0);
    setFaults(state, faults, count);
}

void encodeGraphicsAndCursors(benchmark::State& state)
{
    std::vector<Entry> entries;
    // Backgrounds and refresh masks are kept as their bytes: the encoder writes the other kinds.
    for (const Entry& e : entriesOf(Content::GRAPHIC, allFiles()))
        if (e.content->graphic()->kind() <= Content::Graphic::RAW_PIXELS)
            entries.push_back(e);
    for (const Entry& e : entriesOf(Content::CURSOR, allFiles()))
        entries.push_back(e);
    uint64_t count = 0;
    const long faults = pageFaults();
    while (state.KeepRunning()) {
        for (const Entry& e : entries) {
            std::unique_ptr<Content> copy(e.content->debugCreate());
            benchmark::DoNotOptimize(copy.get());
            if (e.content->type() == Content::GRAPHIC)
                e.content->graphic()->setPalette(nullptr);
            count += pixels(e.content);
        }
    }
    setRates(state, count, 0);
    setFaults(state, faults, count);
}

// The archives with graphics that take the most bytes.
std::vector<unsigned int> largestArchives()
{
    std::vector<unsigned int> files;
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        File* file = installation().table[f];
        if (file && !entriesOf(Content::GRAPHIC, {f}).empty())
            files.push_back(f);
    }
    std::sort(files.begin(), files.end(),
              [](unsigned int a, unsigned int b) { return fileSize(archivePath(a)) > fileSize(archivePath(b)); });
    files.resize(std::min<size_t>(files.size(), UNPACKED_ARCHIVES));
    return files;
}

uint64_t folderBytes(const std::string& path)
{
    uint64_t bytes = 0;
    for (const auto& item : std::filesystem::directory_iterator(path)) {
        if (item.path().extension() == ".png")
            bytes += item.file_size();
    }
    return bytes;
}

std::string sheetName(const Entry& e)
{
    return File::LBX_FILE_NAME(File::LBX_FILE(e.file)) + "_" + std::to_string(e.index);
}

// As the window's unpack does: each graphic with its palette, as one sprite sheet.
void unpackToPng(benchmark::State& state)
{
    const std::vector<Entry> graphics = entriesOf(Content::GRAPHIC, largestArchives());
    const std::string out = outputFolder("unpack");
    uint64_t count = 0;
    while (state.KeepRunning()) {
        for (const Entry& e : graphics) {
            Content::Graphic* graphic = e.content->graphic();
            std::unique_ptr<uint8_t[]> palette = paletteOf(e);
            graphic->setPalette(palette.get());
            tazek::Tool::Convert::spriteWrite(out + "/" + sheetName(e) + ".png", graphic->pixarray(), graphic->width(),
                                              graphic->height(), graphic->frames());
            graphic->setPalette(nullptr);
            count += pixels(e.content);
        }
    }
    setRates(state, count, 0);
    state.counters["PNG MB"] = static_cast<double>(folderBytes(out)) / 1e6;
}

// The same sheets as raw RGBA files, written once; then one run of the standard tool turns
// them all into PNG files, so that its start-up is paid only once. Its time is its CPU time, as
// the CPU time of unpackToPng is ours: the machine is shared, and CPU time is what load changes least.
void convertToPng(benchmark::State& state)
{
    const std::vector<Entry> graphics = entriesOf(Content::GRAPHIC, largestArchives());
    const std::string raw = outputFolder("raw");
    const std::string out = outputFolder("convert");
    std::vector<std::string> arguments = {convertTool, "-depth", "8"};
    uint64_t perRun = 0;
    for (const Entry& e : graphics) {
        Content::Graphic* graphic = e.content->graphic();
        std::unique_ptr<uint8_t[]> palette = paletteOf(e);
        graphic->setPalette(palette.get());
        uint32_t width = 0;
        uint32_t height = 0;
        std::unique_ptr<uint8_t[]> sheet(tazek::Tool::Convert::px2sprite(
            graphic->pixarray(), graphic->width(), graphic->height(), graphic->frames(), &width, &height));
        graphic->setPalette(nullptr);
        const std::string name = raw + "/" + sheetName(e) + ".raw";
        Content::Write::write(name, reinterpret_cast<char*>(sheet.get()), width * height * 4);
        arguments.insert(arguments.end(),
                         {"-size", std::to_string(width) + "x" + std::to_string(height), "rgba:" + name, "-write",
                          "PNG8:" + out + "/" + sheetName(e) + ".png", "+delete"});
        perRun += pixels(e.content);
    }
    // The last sheet is the command's own output.
    arguments.resize(arguments.size() - 3);
    arguments.push_back("PNG8:" + out + "/" + sheetName(graphics.back()) + ".png");
    uint64_t count = 0;
    while (state.KeepRunning()) {
        state.SetIterationTime(runTool(arguments));
        count += perRun;
    }
    setRates(state, count, 0);
    state.counters["PNG MB"] = static_cast<double>(folderBytes(out)) / 1e6;
}

// As the export writes them: each graphic's frames as a sheet of palette indices, an 8-bit
// palette PNG with the palette the tables name.
void exportSheets(benchmark::State& state)
{
    const std::vector<Entry> graphics = entriesOf(Content::GRAPHIC, largestArchives());
    const std::string out = outputFolder("sheets");
    uint64_t count = 0;
    while (state.KeepRunning()) {
        for (const Entry& e : graphics) {
            std::unique_ptr<uint8_t[]> palette = paletteOf(e);
            const std::vector<char> png =
                tazek::Tool::IndexedImage::fromGraphic(*e.content->graphic(), palette.get()).png();
            const std::string path = out + "/" + sheetName(e) + ".png";
            Content::Write::write(path, png.data(), static_cast<unsigned int>(png.size()));
            count += pixels(e.content);
        }
    }
    setRates(state, count, 0);
    state.counters["PNG MB"] = static_cast<double>(folderBytes(out)) / 1e6;
}

// Width × height of a PNG file, from its header.
uint64_t pngPixels(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto field = [&](int at) {
        return uint64_t{header[at]} << 24 | uint64_t{header[at + 1]} << 16 | uint64_t{header[at + 2]} << 8 |
               header[at + 3];
    };
    return field(16) * field(20);
}

// `tazek-tool -xg` of the graphic with the most pixels: its peak memory against the bytes of its
// decoded frames and of the RGBA sheet they make. The peak comes from time(1): a child spawned
// by this large process would count this process's memory as its own until it execs.
void extractLargestSheet(benchmark::State& state)
{
    const std::vector<Entry> graphics = entriesOf(Content::GRAPHIC, allFiles());
    const Entry& largest = *std::max_element(graphics.begin(), graphics.end(), [](const Entry& a, const Entry& b) {
        return pixels(a.content) < pixels(b.content);
    });
    const std::string out = outputFolder("extract");
    const std::string sheet = out + "/sheet.png";
    const std::string palette = out + "/palette.gpl";
    const std::string report = out + "/peak";
    tazek::Tool::Convert::paletteWrite(palette, paletteOf(largest).get());
    std::vector<std::string> arguments = {"/usr/bin/time",
                                          "-f",
                                          "%M",
                                          "-o",
                                          report,
                                          toolPath,
                                          "-xg",
                                          archivePath(largest.file),
                                          std::to_string(largest.index),
                                          "-p",
                                          palette,
                                          "-o",
                                          sheet};
    double peak = 0;
    while (state.KeepRunning()) {
        state.SetIterationTime(runTool(arguments));
        std::ifstream(report) >> peak;
        peak *= 1024;
    }
    const double frameBytes = static_cast<double>(pixels(largest.content)) * 4;
    const double sheetBytes = static_cast<double>(pngPixels(sheet)) * 4;
    state.counters["peak/(frames+sheet)"] = peak / (frameBytes + sheetBytes);
    state.counters["frames MB"] = frameBytes / 1e6;
    state.counters["peak MB"] = peak / 1e6;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// `tazek-tool -ex` of the whole installation, on the first `cores` cores; wall time.
void exportInstallation(benchmark::State& state)
{
    const auto cores = static_cast<int>(state.range(0));
    const std::string out = outputFolder("export-" + std::to_string(cores));
    std::vector<std::string> arguments = {"/usr/bin/taskset",
                                          "-c",
                                          cores == 1 ? "0" : "0-" + std::to_string(cores - 1),
                                          toolPath,
                                          "-ex",
                                          folder,
                                          "-q",
                                          "-o",
                                          out};
    while (state.KeepRunning()) {
        const double start = wallSeconds();
        runTool(arguments);
        state.SetIterationTime(wallSeconds() - start);
    }
}

} // namespace

BENCHMARK(openArchives)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(readArchives)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(decodeGraphics)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(encodeGraphicsAndCursors)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(unpackToPng)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(exportSheets)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(extractLargestSheet)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(exportInstallation)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(convertToPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: tazek-bench <installation folder> [benchmark flags]\n";
        return 1;
    }
    folder = argv[1];
    helperPath = (std::filesystem::path(argv[0]).parent_path() / "tazek-open-all").string();
    toolPath = (std::filesystem::path(argv[0]).parent_path() / "tazek-tool").string();
    // The standard tool gets the one core that we use.
    setenv("MAGICK_THREAD_LIMIT", "1", 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
