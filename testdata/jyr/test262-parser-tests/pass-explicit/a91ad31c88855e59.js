var implements, interface, package;
