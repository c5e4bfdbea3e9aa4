// The thread count of a list when --threads is not given: the CPUs the process may run on,
// capped by the CPU quota of its control group.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace primi {

// The CPUs of the process's affinity mask (taskset, cpusets), capped by its cgroup's CPU quota
// where one is set; at least 1.
std::size_t defaultThreadCount();

// The CPU quota of a cgroup v2 cpu.max file's text ("max 100000" for none, or "QUOTA PERIOD"),
// in whole CPUs rounded up; nullopt when there is none or the text is not understood.
std::optional<std::size_t> quotaFromCpuMax(std::string_view text);

// The same from cgroup v1's cpu.cfs_quota_us (-1 for none) and cpu.cfs_period_us.
std::optional<std::size_t> quotaFromCfs(std::string_view quotaText, std::string_view periodText);

// The tightest CPU quota that applies to the process: `selfCgroup` is the text of
// /proc/self/cgroup, `root` the folder where the cgroup file systems are mounted
// (/sys/fs/cgroup). A quota of the process's cgroup or of any cgroup above it counts.
std::optional<std::size_t> cgroupCpuQuota(std::string_view selfCgroup,
                                          const std::filesystem::path& root);

}  // namespace primi
