#include "bench/generator/Installation.h"
#include "lbx/File.h"
#include "tests/support/Fixtures.h"
#include "tool/IndexedImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using tazek::Bench::Installation;
using tazek::Lbx::File;
using tazek::Test::readFile;
using tazek::Test::run;
using tazek::Test::TempDir;
using tazek::Tool::IndexedImage;

namespace {

// A small installation exported once for the whole suite.
class ExportRebuild : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        game_ = new TempDir;
        exported_ = new TempDir;
        Installation(0.001, 11).write(game_->path());
        const auto result = run(TAZEK_TOOL_PATH, {"-ex", game_->path(), "-q", "-o", exported_->path()});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    static void TearDownTestSuite()
    {
        delete game_;
        delete exported_;
    }
    static std::string archive(const std::string& folder, File::LBX_FILE file)
    {
        return folder + "/" + File::LBX_FILE_NAME(file) + ".LBX";
    }
    static std::string exported(File::LBX_FILE file) { return exported_->path() + "/" + File::LBX_FILE_NAME(file); }

    static TempDir* game_;
    static TempDir* exported_;
};

TempDir* ExportRebuild::game_ = nullptr;
TempDir* ExportRebuild::exported_ = nullptr;

TEST_F(ExportRebuild, UnchangedExportRebuildsEveryArchiveByteForByte)
{
    TempDir out;
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", exported_->path(), "-o", out.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f)
        ASSERT_EQ(readFile(archive(out.path(), File::LBX_FILE(f))), readFile(archive(game_->path(), File::LBX_FILE(f))))
            << File::LBX_FILE_NAME(File::LBX_FILE(f));
}

// A changed picture is encoded again with its recorded header and exactly the indices painted.
TEST_F(ExportRebuild, ChangedPictureIsEncodedWithItsIndices)
{
    TempDir copy;
    const std::string folder = exported(File::MAINMENU);
    QDir().mkpath(QString::fromStdString(copy.path() + "/MAINMENU"));
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
        QFile::copy(QString::fromStdString(folder) + "/" + name,
                    QString::fromStdString(copy.path() + "/MAINMENU/") + name);
    const std::string sheet = copy.path() + "/MAINMENU/000.png";
    IndexedImage image = IndexedImage::read(sheet);
    image.pixels[0] = image.pixels[0] == 7 ? 8 : 7;
    image.write(sheet);

    TempDir out;
    const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path()});
    ASSERT_EQ(result.status, 0) << result.err;
    TempDir again;
    ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-ex", archive(out.path(), File::MAINMENU), "-q", "-o", again.path()}).status, 0);
    const IndexedImage back = IndexedImage::read(again.path() + "/MAINMENU/000.png");
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_NE(readFile(archive(out.path(), File::MAINMENU)), readFile(archive(game_->path(), File::MAINMENU)));
}

TEST_F(ExportRebuild, MissingOrBrokenFileIsNamedAndNothingIsWritten)
{
    struct Case
    {
        const char* name;
        std::string contents; // empty: the file is removed
    };
    for (const Case& broken : {Case{"missing", ""}, Case{"broken", "no picture"}}) {
        TempDir copy;
        const std::string folder = exported(File::MAINMENU);
        QDir().mkpath(QString::fromStdString(copy.path() + "/MAINMENU"));
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
            QFile::copy(QString::fromStdString(folder) + "/" + name,
                        QString::fromStdString(copy.path() + "/MAINMENU/") + name);
        const std::string sheet = copy.path() + "/MAINMENU/000.png";
        QFile::remove(QString::fromStdString(sheet));
        if (!broken.contents.empty())
            tazek::Test::writeFile(sheet, tazek::Test::Bytes(broken.contents.begin(), broken.contents.end()));
        TempDir out;
        const auto result = run(TAZEK_TOOL_PATH, {"-rb", copy.path(), "-q", "-o", out.path() + "/new"});
        EXPECT_EQ(result.status, 1) << broken.name;
        EXPECT_NE(result.err.find("000.png"), std::string::npos) << broken.name << ": " << result.err;
        EXPECT_FALSE(QDir(QString::fromStdString(out.path() + "/new")).exists()) << broken.name;
    }
}

TEST_F(ExportRebuild, InterruptedExportLeavesOnlyFinishedArchives)
{
    TempDir out;
    const pid_t child = fork();
    if (child == 0) {
        execl(TAZEK_TOOL_PATH, TAZEK_TOOL_PATH, "-ex", game_->path().c_str(), "-q", "-o", out.path().c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    usleep(300000);
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // A loaded machine may finish before the signal arrives; interrupted, the command fails.
    EXPECT_LE(WEXITSTATUS(status), 1);
    // Every folder left is a complete archive: its manifest is the last file written.
    for (const QString& name : QDir(QString::fromStdString(out.path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(QFile::exists(QString::fromStdString(out.path()) + "/" + name + "/manifest.json"))
            << name.toStdString();
}

} // namespace
