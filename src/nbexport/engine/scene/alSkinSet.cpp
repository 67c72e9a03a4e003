/*
 * Holds the one shared skin, built on the first call.
 */
#include <nbexport/engine/scene/alSkinSet.h>

namespace Varnholt::Stratavox {

alSkinSet& alSkinSet::instance()
{
    static alSkinSet skin;
    return skin;
}

} // namespace Varnholt::Stratavox
