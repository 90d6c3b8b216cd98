/[P QR]/i;
