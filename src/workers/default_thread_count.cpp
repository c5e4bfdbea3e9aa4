// The default thread count from the CPU affinity and the cgroup CPU quota.
#include "workers/default_thread_count.hpp"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace primi {

namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\n");
  return text.substr(first, last - first + 1);
}

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  text = trimmed(text);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Whole CPUs for a quota of `quota` microseconds per `period`: a quota of 1.5 CPUs keeps two
// threads busy part of the time, which is better than one busy all of it.
std::optional<std::size_t> cpusOf(std::int64_t quota, std::int64_t period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  return static_cast<std::size_t>(quota / period + (quota % period != 0 ? 1 : 0));
}

std::optional<std::string> fileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::optional<std::size_t> tighter(std::optional<std::size_t> a, std::optional<std::size_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The quota read by `read` in `folder` and in every folder above it up to `top`.
template <typename Read>
std::optional<std::size_t> quotaUpTo(std::filesystem::path folder, const std::filesystem::path& top,
                                     Read read) {
  std::optional<std::size_t> quota;
  for (;;) {
    quota = tighter(quota, read(folder));
    if (folder == top || !folder.has_relative_path() || folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return quota;
}

// The folder of the cgroup at `path` under the mount at `mount`; where the cgroup's own path is
// not there (a container sees its cgroup at the mount's root), the mount itself.
std::filesystem::path cgroupFolder(const std::filesystem::path& mount, std::string_view path) {
  std::filesystem::path folder = mount / std::filesystem::path(trimmed(path)).relative_path();
  std::error_code error;
  return std::filesystem::is_directory(folder, error) ? folder : mount;
}

bool namesCpuController(std::string_view controllers) {
  while (!controllers.empty()) {
    const std::size_t comma = controllers.find(',');
    if (controllers.substr(0, comma) == "cpu") return true;
    if (comma == std::string_view::npos) break;
    controllers.remove_prefix(comma + 1);
  }
  return false;
}

std::size_t affinityCpuCount() {
  // Room for more CPUs than a cpu_set_t holds, doubled until the kernel's mask fits.
  for (std::size_t cpus = CPU_SETSIZE; cpus <= (std::size_t{1} << 22); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    if (sched_getaffinity(0, size, set) == 0) {
      const int count = CPU_COUNT_S(size, set);
      CPU_FREE(set);
      return count > 0 ? static_cast<std::size_t>(count) : 1;
    }
    CPU_FREE(set);
    if (errno != EINVAL) break;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

}  // namespace

std::optional<std::size_t> quotaFromCpuMax(std::string_view text) {
  text = trimmed(text);
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || text.substr(0, blank) == "max") return std::nullopt;
  const std::optional<std::int64_t> quota = wholeNumber(text.substr(0, blank));
  const std::optional<std::int64_t> period = wholeNumber(text.substr(blank + 1));
  if (!quota || !period) return std::nullopt;
  return cpusOf(*quota, *period);
}

std::optional<std::size_t> quotaFromCfs(std::string_view quotaText, std::string_view periodText) {
  const std::optional<std::int64_t> quota = wholeNumber(quotaText);
  const std::optional<std::int64_t> period = wholeNumber(periodText);
  if (!quota || !period) return std::nullopt;
  return cpusOf(*quota, *period);
}

std::optional<std::size_t> cgroupCpuQuota(std::string_view selfCgroup,
                                          const std::filesystem::path& root) {
  std::optional<std::size_t> quota;
  // Lines of hierarchy:controllers:path; "0::path" is the unified (v2) hierarchy.
  while (!selfCgroup.empty()) {
    const std::size_t end = selfCgroup.find('\n');
    const std::string_view line = selfCgroup.substr(0, end);
    selfCgroup.remove_prefix(end == std::string_view::npos ? selfCgroup.size() : end + 1);
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view hierarchy = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (hierarchy == "0" && controllers.empty()) {
      quota = tighter(quota, quotaUpTo(cgroupFolder(root, path), root, [](const auto& folder) {
                        const std::optional<std::string> text = fileText(folder / "cpu.max");
                        return text ? quotaFromCpuMax(*text) : std::nullopt;
                      }));
    } else if (namesCpuController(controllers)) {
      // v1 mounts the cpu controller alone or with others ("cpu,cpuacct"); a link named "cpu"
      // usually points to it.
      const std::filesystem::path mount = root / std::string(controllers);
      std::error_code error;
      const std::filesystem::path top =
          std::filesystem::is_directory(mount, error) ? mount : root / "cpu";
      quota = tighter(quota, quotaUpTo(cgroupFolder(top, path), top, [](const auto& folder) {
                        const std::optional<std::string> q = fileText(folder / "cpu.cfs_quota_us");
                        const std::optional<std::string> p = fileText(folder / "cpu.cfs_period_us");
                        return q && p ? quotaFromCfs(*q, *p) : std::nullopt;
                      }));
    }
  }
  return quota;
}

std::size_t defaultThreadCount() {
  std::size_t count = affinityCpuCount();
  if (const std::optional<std::string> self = fileText("/proc/self/cgroup")) {
    if (const std::optional<std::size_t> quota = cgroupCpuQuota(*self, "/sys/fs/cgroup")) {
      count = std::min(count, std::max<std::size_t>(*quota, 1));
    }
  }
  return count;
}

}  // namespace primi
