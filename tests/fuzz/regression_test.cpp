// Replays the seed corpus and every saved fuzz finding through the same
// decoder and reference model as the fuzz target. Files or folders named on
// the command line are replayed instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Scenario.h"

namespace dremo::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> g_named;  // from the command line

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inputs below a folder (or the file itself); notes and hidden files are
// not inputs.
std::vector<fs::path> Inputs(const fs::path& where) {
  std::vector<fs::path> files;
  if (fs::is_regular_file(where)) return {where};
  if (!fs::is_directory(where)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(where)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.front() == '.' || e.path().extension() == ".md") continue;
    files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void ReplayAll(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    const std::vector<uint8_t> bytes = ReadBytes(file);
    EXPECT_EQ(RunScenario(bytes.data(), bytes.size()), "") << "input " << file.string();
  }
}

TEST(FuzzReplay, SeedCorpus) {
  if (!g_named.empty()) GTEST_SKIP() << "replaying the files named on the command line";
  const std::vector<fs::path> files = Inputs(DREMO_FUZZ_CORPUS_DIR);
  ASSERT_FALSE(files.empty()) << "no seed inputs in " << DREMO_FUZZ_CORPUS_DIR;
  ReplayAll(files);
}

TEST(FuzzReplay, SavedFindings) {
  if (!g_named.empty()) GTEST_SKIP() << "replaying the files named on the command line";
  ReplayAll(Inputs(DREMO_FUZZ_REGRESSIONS_DIR));
}

TEST(FuzzReplay, NamedInputs) {
  if (g_named.empty()) GTEST_SKIP() << "no file named on the command line";
  for (const fs::path& where : g_named) {
    ASSERT_TRUE(fs::exists(where)) << where.string() << " does not exist";
    ReplayAll(Inputs(where));
  }
}

// The comparison must notice when the two sides part ways: a model with a
// planted fault disagrees with the list on a seed that exercises that rule.
struct PlantedFault {
  const char* name;
  ModelFault fault;
  const char* seed;
};

class PlantedFaultTest : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(PlantedFaultTest, IsNoticed) {
  const fs::path seed = fs::path(DREMO_FUZZ_CORPUS_DIR) / GetParam().seed;
  const std::vector<uint8_t> bytes = ReadBytes(seed);
  ASSERT_FALSE(bytes.empty()) << seed.string();
  EXPECT_NE(RunScenario(bytes.data(), bytes.size(), GetParam().fault), "");
}

INSTANTIATE_TEST_SUITE_P(
    Model, PlantedFaultTest,
    ::testing::Values(PlantedFault{"AppendWhileStarted", ModelFault::AppendWhileStarted, "front_insertion"},
                      PlantedFault{"NoCatchUp", ModelFault::NoCatchUp, "catch_up_under_dialog"},
                      PlantedFault{"KeepStartedWhenEmptied", ModelFault::KeepStartedWhenEmptied,
                                   "empties_and_appends"},
                      PlantedFault{"StartIsNoReading", ModelFault::StartIsNoReading, "start_under_dialog"}),
    [](const ::testing::TestParamInfo<PlantedFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dremo::fuzz

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) dremo::fuzz::g_named.emplace_back(argv[i]);
  return RUN_ALL_TESTS();
}
