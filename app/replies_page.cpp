/*
 * Shows the reply log as a preferences group that is rebuilt on each refresh. The old group is
 * removed and a new one is filled from the last kShownReplies lines of the file. A line that
 * reply_log::parseLine accepts becomes a row titled with the name and number, its subtitle holding
 * the time, kind, outcome and text; any other line shows as it is.
 */
#include "app/replies_page.h"

#include <adwaita.h>

#include <string>
#include <vector>

#include "app/widgets.h"
#include "app/window.h"
#include "daemon/reply_log.h"

namespace {

constexpr size_t kShownReplies = 100;

GtkWidget* preferences = nullptr;
GtkWidget* list = nullptr;

std::string who(const reply_log::Attempt& a) {
  return a.name.empty() ? a.number : a.name + " (" + a.number + ")";
}

std::string what(const reply_log::Attempt& a) {
  const char* which = a.second ? "Second reply" : "Reply";
  // The text, when there is any, goes on a line of its own below the outcome.
  std::string said = a.text.empty() ? std::string() : "\n" + a.text;
  if (a.sent) return a.time + "  " + which + " sent" + said;
  return a.time + "  " + which + " not sent: " + a.why + said;
}

GtkWidget* replyRow(const std::string& line) {
  reply_log::Attempt attempt;
  if (!reply_log::parseLine(line, &attempt)) return textRow(line.c_str());
  GtkWidget* row = textRow(who(attempt).c_str());
  adw_action_row_set_subtitle(ADW_ACTION_ROW(row), what(attempt).c_str());
  // Zero lifts the line limit, so a reply text of several lines shows in full.
  adw_action_row_set_subtitle_lines(ADW_ACTION_ROW(row), 0);
  return row;
}

void back() { showPage(Page::main); }

}  // namespace

GtkWidget* repliesPageNew() {
  preferences = adw_preferences_page_new();
  return pageWithButtons(
      preferences, buttonBar(pushButton("Back", G_CALLBACK(back), nullptr),
                             nullptr));
}

void repliesPageRefresh() {
  // The list is null until the first refresh.
  if (list != nullptr)
    adw_preferences_page_remove(ADW_PREFERENCES_PAGE(preferences),
                                ADW_PREFERENCES_GROUP(list));
  list = adw_preferences_group_new();
  adw_preferences_group_set_title(ADW_PREFERENCES_GROUP(list),
                                  "Recent replies");
  const std::string file = reply_log::path();
  const std::vector<std::string> lines =
      reply_log::lastLines(file, kShownReplies);
  adw_preferences_group_set_description(
      ADW_PREFERENCES_GROUP(list),
      lines.empty() ? "None yet: the replies the daemon sends or tries show "
                      "here."
                    : nullptr);
  // Walked from the end, so the file's last line comes first.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    adw_preferences_group_add(ADW_PREFERENCES_GROUP(list),
                              replyRow(*line));
  adw_preferences_page_add(ADW_PREFERENCES_PAGE(preferences),
                           ADW_PREFERENCES_GROUP(list));
}
