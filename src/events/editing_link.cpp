// The link between the events record and text editing: editing fires its events, renders and
// flushes through the record for the length of one call, with the host of that call.

#include "events/events.h"

namespace zwidget_events {

class EditingLink final : public EditingEvents {
 public:
  EditingLink(Events& events, EventsHost& host) : events_(events), host_(host) {}
  void fire_input_event(ShadowDoc& doc, std::string_view type, int64_t node, Messages& out,
                        std::string_view input_type) override {
    events_.fire_input_event(doc, type, node, out,
                             input_type.empty() ? std::nullopt
                                                : std::optional<std::string_view>(input_type));
  }
  void force_render(ShadowDoc& doc, Messages&) override { events_.force_render(doc, host_, true); }
  void flush_pending(ShadowDoc& doc, Messages& out) override {
    events_.flush_pending(doc, host_, out);
  }
  void on_frozen() override { events_.on_frozen(); }
  void drop_moves() override { events_.drop_moves(); }

 private:
  Events& events_;
  EventsHost& host_;
};

void Events::begin_editing(ShadowDoc& doc, EventsHost& host, int64_t node, Messages& out) {
  EditingLink link(*this, host);
  zwidget_events::begin_editing(editing, doc, host, link, node, out);
}

void Events::stop_editing(ShadowDoc& doc, EventsHost& host, Messages& out) {
  EditingLink link(*this, host);
  zwidget_events::stop_editing(editing, doc, link, out);
}

Messages Events::edit(ShadowDoc& doc, EventsHost& host, uint64_t generation,
                      std::string_view text, std::string_view input_type) {
  EditingLink link(*this, host);
  return zwidget_events::edit(editing, doc, host, link, last_activation, generation, text,
                              input_type);
}

Messages Events::end_editing(ShadowDoc& doc, EventsHost& host) {
  EditingLink link(*this, host);
  return zwidget_events::end_editing(editing, doc, host, link);
}

}  // namespace zwidget_events
