// ZelkoraVedoveVazuva: the widget engine helper. Started by the messenger application with the
// single argument "3" and a connected socket as descriptor 3.

#include <string>
#include <vector>

#include "base/allocator_tuning.h"
#include "entry/run.h"

int main(int argc, char** argv) {
  zw::tune_allocator_for_engine();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  zwidget_entry::run(args);
}
