#include "updater/options.h"

#include <cmath>
#include <cstdlib>

namespace updater {

std::optional<BundleLocation> locate_bundle(const std::string& own_bundle_path) {
  const size_t app = own_bundle_path.rfind(".app/");
  if (app == std::string::npos) return std::nullopt;
  const std::string stem = own_bundle_path.substr(0, app);
  BundleLocation where;
  const size_t slash = stem.rfind('/');
  if (slash == std::string::npos) {
    where.bundle_name = stem + ".app";
  } else {
    where.parent_folder = stem.substr(0, slash + 1);
    where.bundle_name = stem.substr(slash + 1) + ".app";
  }
  where.bundle_path = where.parent_folder + where.bundle_name;
  return where;
}

int32_t parse_process_id(const std::string& text) {
  // Decimal style: an optional sign, digits in groups of three separated by commas (or none),
  // and an optional fraction. The whole text must be the number.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;
  size_t group = 0;
  bool grouped = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      ++group;
    } else if (c == ',' && !digits.empty() && (!grouped ? group <= 3 : group == 3)) {
      grouped = true;
      group = 0;
    } else {
      break;
    }
  }
  if (digits.empty() || (grouped && group != 3)) return 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  if (i != text.size()) return 0;
  // Truncation to a 32-bit int keeps the low 32 bits of the integer value.
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  if (negative) value = ~value + 1;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

Options scan_arguments(const std::vector<std::string>& arguments) {
  Options o;
  const size_t n = arguments.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string& a = arguments[i];
    const bool has_value = i + 1 < n;
    if (a == "-workpath") {
      if (has_value) o.work_path = arguments[++i];
    } else if (a == "-procid") {
      if (has_value) o.process_id = parse_process_id(arguments[++i]);
    } else if (a == "-noupdate") {
      o.install = false;
    } else if (a == "-tosettings") {
      o.to_settings = true;
    } else if (a == "-autostart") {
      o.autostart = true;
    } else if (a == "-debug") {
      o.debug = true;
    } else if (a == "-startintray") {
      o.start_in_tray = true;
    } else if (a == "-workdir_custom") {
      o.custom_work_folder = true;
    } else if (a == "-key") {
      if (has_value) {
        o.key = arguments[++i];
        o.key_argument_indexes.push_back(i);
      }
    }
  }
  if (!o.work_path) o.custom_work_folder = false;
  return o;
}

std::vector<std::string> relaunch_arguments(const Options& o, const std::string& work_path) {
  std::vector<std::string> args{"-noupdate"};
  if (o.to_settings) args.push_back("-tosettings");
  if (o.debug) args.push_back("-debug");
  if (o.start_in_tray) args.push_back("-startintray");
  if (o.autostart) args.push_back("-autostart");
  if (o.key) {
    args.push_back("-key");
    args.push_back(*o.key);
  }
  if (o.custom_work_folder) {
    args.push_back("-workdir");
    args.push_back(work_path);
  }
  return args;
}

std::vector<std::string> loggable_arguments(const std::vector<std::string>& arguments,
                                            const std::vector<size_t>& key_indexes) {
  std::vector<std::string> shown = arguments;
  for (size_t i : key_indexes) {
    if (i < shown.size()) shown[i] = kHiddenKey;
  }
  return shown;
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace updater
