#pragma once
// What the phone sign-in server sees of its network side. The side itself (PhoneSignInNetwork, on Qt Network)
// lives in the network module, prizedraw-network.so, which the program opens when a sign-in server first
// starts: Qt Network and what it pulls in (Kerberos, libproxy) then cost the console's start nothing. The
// tests and benchmarks link the same code and hand its maker to the server (PhoneSignInServer::useNetwork).
#include "draws/photo/PhoneSignIn.h"

#include <QString>

class PhoneSignInServer;
class QObject;

class PhoneSignInListener
{
public:
    virtual ~PhoneSignInListener() = default;
    // The object that lives on the sign-in thread: moved there after it is made, let go with deleteLater().
    virtual QObject *object() = 0;
    // Takes the connections of a socket that listens already (opened on the GUI thread, which never waits for
    // this one); the descriptor is the listener's from now on. On the sign-in thread.
    virtual void serve(int listeningDescriptor) = 0;
    // The desk's answer to the sign-in of that connection. On the sign-in thread.
    virtual void answer(quint64 connection, const PhoneSignInAnswer &answer) = 0;
    // From the GUI thread, before the server lets it go: nothing the listener does afterwards reaches the server.
    virtual void forgetServer() = 0;
};
