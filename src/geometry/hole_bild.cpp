#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"

namespace sorvanel {

PictureRef HoleBild(Module& module, const std::string& PictureName) {
    PictureRef result;
    Silent silent;
    silent.statement([&] {
        result = module.platform.loadPicture(module.hostService().ResolveFileName(PictureName));
    });
    if (silent.failed()) {
        // The name is resolved again for the message; if that fails too, no message is shown.
        silent.statement([&] {
            module.platform.messageBox("Picture '" + module.hostService().ResolveFileName(PictureName) +
                                       "' can not be loaded !");
        });
    }
    return result;
}

}  // namespace sorvanel
