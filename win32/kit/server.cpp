// The kit's in-process server: the host's three controls and three services, under the
// host's own ProgIDs and class identifiers, and the kit's type library.

#include "win32/com/class_factory.h"
#include "win32/com/guids.h"
#include "win32/com/server.h"
#include "win32/kit/service_stand_ins.h"
#include "win32/kit/stand_ins.h"

namespace sorvanel::win32::com {

namespace {

using namespace sorvanel::kit;

const ServerClass Classes[] = {
    {CLSID_Header, L"Header", L"PlevoHeader.Header", classObject<HeaderBar>, true},
    {CLSID_Fusszeile, L"Fu\u00dfzeile", L"PlevoFu\u00dfzeile.Fu\u00dfzeile", classObject<FooterBar>, true},
    {CLSID_VWSIndex, L"VWSIndex", L"ZEZLanguageLib.ZEZIndex", classObject<Heading>, true},
    {CLSID_ParameterService, L"ParameterService", L"SorvanelKit.ParameterService", classObject<ParameterServiceStandIn>},
    {CLSID_HostService, L"HostService", L"SorvanelKit.HostService", classObject<HostServiceStandIn>},
    {::CLSID_ErrorMessenger, L"ErrorMessenger", L"SorvanelKit.ErrorMessenger", classObject<ErrorMessengerStandIn>},
};

}  // namespace

const Server& thisServer() {
    static const Server server{Classes, {LIBID_SorvanelKit, 1, 0, 0x0409}, unregisterStandInClasses};
    return server;
}

}  // namespace sorvanel::win32::com
