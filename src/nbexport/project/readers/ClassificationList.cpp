/*
 * Cuts one number at a time off the front of a blank-separated text and collects the ones that fit
 * a byte, in ascending order.
 */
#include <nbexport/project/readers/ClassificationList.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Varnholt::Stratavox::Project {

bool parseClassificationList(std::string_view text, std::vector<std::uint16_t>& classes)
{
    if (text.starts_with(' '))
        text = {};
    try {
        for (auto blank = text.find(' '); blank != std::string_view::npos; blank = text.find(' ')) {
            if (const int number = std::stoi(std::string(text.substr(0, blank))); std::in_range<std::uint8_t>(number))
                classes.push_back(static_cast<std::uint16_t>(number));
            text.remove_prefix(blank + 1);
        }
    } catch (const std::logic_error&) {
        // Two blanks in a row end here too, as std::stoi throws for an empty text.
        return false;
    }
    std::sort(classes.begin(), classes.end());
    return true;
}

} // namespace Varnholt::Stratavox::Project
