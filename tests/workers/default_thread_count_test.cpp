// The CPU quota of a cgroup, read from fixture folders laid out as /sys/fs/cgroup is.
#include "workers/default_thread_count.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

namespace primi {
namespace {

// Checks how CPU quotas become thread counts, first from literal control-file text, then by
// looking up a process's cgroup path under fixture folders. Only the last test asks the real
// machine, so it can check bounds and no exact number. The folders are found beside this source
// file through __FILE__, so the source tree must be present when the tests run.
const std::filesystem::path FIXTURES =
    std::filesystem::path(__FILE__).parent_path() / "cgroup_fixtures";

TEST(CpuQuota, TheTextOfTheControlFiles) {
  struct Case {
    std::string_view cpuMax;
    std::optional<std::size_t> cpus;
  };
  // Quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2, and 50000 / 100000
  // gives 1. Zero, negative or incomplete values mean no quota, never zero threads.
  const Case cases[] = {
      {"max 100000\n", std::nullopt},
      {"100000 100000\n", 1},
      {"150000 100000", 2},
      {"50000 100000", 1},
      {"1500000 100000", 15},
      {"200000 100000\n", 2},
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"0 100000", std::nullopt},
      {"100000 0", std::nullopt},
      {"100000", std::nullopt},
      {"-5 100000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(quotaFromCpuMax(c.cpuMax), c.cpus) << c.cpuMax;
  EXPECT_EQ(quotaFromCfs("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(quotaFromCfs("250000\n", "100000\n"), 3u);
  EXPECT_EQ(quotaFromCfs("100000", "100000"), 1u);
  EXPECT_EQ(quotaFromCfs("x", "100000"), std::nullopt);
}

TEST(CpuQuota, TheTightestQuotaOnThePathToTheProcesssCgroup) {
  const std::filesystem::path v2 = FIXTURES / "v2";
  EXPECT_EQ(cgroupCpuQuota("0::/system.slice/job.scope\n", v2), 2u) << "1.5 CPUs: two threads";
  EXPECT_EQ(cgroupCpuQuota("0::/limited/inner\n", v2), 1u) << "the parent's quota counts";
  EXPECT_EQ(cgroupCpuQuota("0::/system.slice\n", v2), std::nullopt) << "max: no quota";
  EXPECT_EQ(cgroupCpuQuota("0::/\n", v2), std::nullopt);
  // A container sees its own cgroup at the mount's root while the path names the host's.
  EXPECT_EQ(cgroupCpuQuota("0::/host/path/not/here\n", v2 / "limited"), 1u);

  const std::filesystem::path v1 = FIXTURES / "v1";
  // Each line is an id, a controller list and a path. Only the line listing cpu counts; the memory
  // and systemd lines around it must be passed over.
  const std::string_view docker =
      "12:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n1:name=systemd:/docker/abc\n";
  EXPECT_EQ(cgroupCpuQuota(docker, v1), 1u) << "3 CPUs under a parent of half a CPU";
  EXPECT_EQ(cgroupCpuQuota("4:cpu,cpuacct:/free\n", v1), std::nullopt) << "-1: no quota";
  EXPECT_EQ(cgroupCpuQuota("4:cpuacct,cpu:/docker/abc\n", v1), std::nullopt)
      << "no mount of that name, no cpu link";
  EXPECT_EQ(cgroupCpuQuota("4:cpu,cpuacct:/docker/abc\n", FIXTURES / "v1-container"), 4u);
  EXPECT_EQ(cgroupCpuQuota("4:memory:/docker/abc\n", v1), std::nullopt) << "no cpu controller";

  EXPECT_EQ(cgroupCpuQuota("", v2), std::nullopt);
  EXPECT_EQ(cgroupCpuQuota("nonsense\n", v2), std::nullopt);
  EXPECT_EQ(cgroupCpuQuota("0::/limited\n", FIXTURES / "no-such-folder"), std::nullopt);
}

TEST(DefaultThreadCount, AtLeastOneAndNoMoreThanTheOnlineCpus) {
  const std::size_t count = defaultThreadCount();
  EXPECT_GE(count, 1u);
  // hardware_concurrency() may return 0 when the number is unknown, hence the floor of one.
  EXPECT_LE(count, std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
}  // namespace primi
