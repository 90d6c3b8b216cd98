var a = (/[P QR]/i);
