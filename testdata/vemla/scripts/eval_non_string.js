print(eval(42)); print(eval(true)); print(eval());
