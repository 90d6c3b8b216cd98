let();
