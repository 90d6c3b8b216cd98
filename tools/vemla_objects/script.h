#pragma once
// The operation scripts of vemla-objects: one operation per line over named objects, run against
// the ordinary object model with lookup caches, printing each answer and, on request, the shape
// of an object and the cache entries of a key. Lines (a "#" starts a comment):
//
//   new NAME [PROTO]             an object with prototype PROTO (an object name) or null
//   define NAME KEY VALUE [ATTRS] a data property; ATTRS as w=0,e=1,c=0 (absent: 1)
//   accessor NAME KEY [ATTRS]    an accessor whose getter and setter are stand-ins
//   get NAME KEY                 [[Get]] through the key's cache
//   set NAME KEY VALUE [RECEIVER] [[Set]] through the key's cache
//   has NAME KEY | delete NAME KEY | keys NAME | extensible NAME | seal NAME
//   proto NAME PROTO|null        [[SetPrototypeOf]]
//   private NAME #A #B ...       one batch of private fields
//   shape NAME                   the object's shape: kind, length, keys, prototype
//   cache KEY                    the cache entries of a key
//   gc                           a collection
//
// VALUE is an integer, undefined, true, false or an object name; KEY a name or an integer.

#include <string>
#include <string_view>

namespace vemla_objects {

struct ScriptResult {
  std::string output;       // one line per answer
  std::string diagnostics;  // "FILE:LINE:COLUMN: error: MESSAGE" lines
  bool ok = true;
};

// Runs the script; `gc_every` > 0 collects after every that many operations as well.
ScriptResult run_script(std::string_view file_name, std::string_view text, unsigned gc_every = 0);

}  // namespace vemla_objects
