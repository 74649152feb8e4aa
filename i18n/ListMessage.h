// Messages that hold a list: the parts are kept in one translated text with ";" between them.
#pragma once

#include <string>
#include <vector>

namespace kavro {

class TQorTranslator;

/// The parts of a translated list message: the text is cut at every ";" (a last part without its
/// own ";" counts too), and each part loses the tabs and blanks at its start. Trailing blanks stay;
/// a text that ends in ";" yields one more, empty, part. The number of parts is not checked.
std::vector<std::string> SplitListMessage(const std::string& translated);

/// SplitListMessage of the list message's translation.
std::vector<std::string> TranslateListMessage(TQorTranslator& translator,
                                              const std::string& message);

} // namespace kavro
